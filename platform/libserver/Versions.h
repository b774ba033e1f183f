#pragma once
// Versions of items. Every version of an item has its own rows in its
// component types' tables (the same component ids under another VERSIONID)
// and a row of LS_VERSION; LS_ITEM holds the latest. The item type's
// version control decides whether an update makes a new version: never
// (0), always (1) or when the client asks (2); past the item type's
// maximum the oldest versions go.
#include <string>
#include <vector>

#include "ItemStream.h"
#include "LibraryServer.h"

namespace libserver {

// The system views the query compiler names (all item versions, the
// items, links, check-outs): each its name and the query it shows, over
// LS_VERSION, LS_ITEM and LS_LINK.
struct SystemView {
    const char* name;
    const char* select;
};
const std::vector<SystemView>& systemViews();
// Those views and the version table, made when missing.
void ensureSystemViews(Connection& db);

// The latest version of an item, 0 when it has none.
int16_t latestVersion(Call& call, const std::string& itemId);

// The version an update writes: a new one (the latest + 1, its rows copied
// from the version the client updates) when the item type's version
// control asks for it, else the version the client names (the latest when
// it names none).
int16_t versionToUpdate(Call& call, const WrittenItem& item, const std::string& itemId, long rootCompType);

// Records a version of an item and drops the oldest ones past the item
// type's maximum; `newItem`: its row in LS_ITEM was made just now, with
// this version. Answers the version the item's row names now.
int16_t keepVersion(Call& call, long itemTypeId, const std::string& itemId, long rootCompType, int16_t version,
                    bool newItem);

// A version of an item that the client named: the latest for 0 or less.
int16_t requestedVersion(Call& call, const std::string& itemId, int16_t sent);

// Where the rows of items' versions and of documents' parts are kept. A
// SQLite file made with tables version 4 or later keeps both in one table,
// LS_ITEMROWS, under the item they belong to (a version under its item, a
// part under its document), so that an add writes one tree for them where
// it wrote two; LS_VERSION and LS_PART are views of it, which read as the
// tables did. An older file, and a PostgreSQL server, keeps the two tables,
// and is read and written in that layout.
constexpr int kRowsTogetherVersion = 4;
bool rowsTogether(Call& call);
// Makes LS_ITEMROWS and its two views, for a new SQLite file.
void makeItemRows(Connection& db);
// The select of each view over LS_ITEMROWS, its table named as `table`.
std::string versionRowsSelect(const std::string& table);
std::string partRowsSelect(const std::string& table);

// The writes of version and part rows, in the layout of the call's
// database.
enum class ItemRowsWrite {
    keepVersion,    // version ? of item ?, made at ? by ?, unless there
    dropVersion,    // of item ?, version ?
    dropVersions,   // every version of item ?
    keepPart,       // document ?, part ?, number, item type, component type, component id, version; replacing one there
    dropPart,       // of document ?, part ?
    dropParts,      // every part of document ?
};
const std::string& itemRowsSql(Call& call, ItemRowsWrite write);
// The rows of one write in one statement, where they are kept together
// (rowsTogether): `versions` new versions' rows (their values in the
// order of keepVersion's, four each) and then `parts` part rows (as
// keepPart's, seven each), each row as its own write would leave it.
std::string itemRowsTogetherSql(size_t versions, size_t parts);

}  // namespace libserver
