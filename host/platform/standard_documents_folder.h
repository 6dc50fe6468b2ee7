#pragma once

#include "quorvel/toolkit/plugins.h"

namespace quorvel::host {

// The user's documents folder (XDG_DOCUMENTS_DIR, else ~/Documents), created if missing.
class StandardDocumentsFolder final : public toolkit::DocumentsFolder {
public:
    QString documentsPath() const override;
};

} // namespace quorvel::host
