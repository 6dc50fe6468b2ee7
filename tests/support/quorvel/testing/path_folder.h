#pragma once

#include "quorvel/toolkit/plugins.h"

#include <QString>

namespace quorvel::testing {

// A documents folder at a fixed path; an empty path stands for a platform that has none.
class PathFolder final : public toolkit::DocumentsFolder {
public:
    explicit PathFolder(QString path)
        : m_path(std::move(path))
    {
    }
    QString documentsPath() const override
    {
        if (m_path.isEmpty())
            throw toolkit::PlatformError("no documents folder");
        return m_path;
    }

private:
    QString m_path;
};

} // namespace quorvel::testing
