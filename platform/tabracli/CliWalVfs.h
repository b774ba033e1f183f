#pragma once
// The file layer the client's connections open their databases through: the
// system's own, except that the frames a commit appends to the write-ahead
// log are handed to it in one write when the commit's last frame comes
// (SQLite writes each frame's header and page apart, two writes a page). A
// commit's frames are all in the log before SQLite publishes them to readers
// and before it syncs; frames of a transaction that rolls back are dropped,
// as SQLite leaves them unread past the log's end.
#include <sqlite3.h>

namespace tabracli::detail {

// The name of the layer to open a connection with; nullptr when it cannot
// be set up (the connection then opens through the default one).
const char* walCoalescingVfs();

// For the rollback hook of a connection opened through the layer: drops the
// frames of `db`'s log still waiting to be written.
void dropPendingWalFrames(sqlite3* db);

}  // namespace tabracli::detail
