#pragma once

#include "main/app_context.h"

namespace quorvel {

class MacosWorkspaceScreen;

// The workspace screen, handed what it and the pages it opens work with.
MacosWorkspaceScreen *createWorkspaceScreen(const AppContext &context);

} // namespace quorvel
