/*
 * Defines the lcStore logging category under the name quorvel.store.
 */
#include "database/store_log.h"

Q_LOGGING_CATEGORY(lcStore, "quorvel.store")
