#pragma once
// The item-type catalogue: the rows KYTGETITEMTYPE answers, in its ten
// result-set layouts, kept in LS_ITSET (set number, owning item type,
// C1 ...); and each component type's data table, which item rows go to and
// the search runs over.
#include <string>
#include <utility>
#include <vector>

#include "LibraryServer.h"

namespace libserver {

// Makes LS_ITSET when it is missing.
void ensureItemTypeCatalog(Call& call);
// The statements that make LS_ITSET and its indexes when they are missing.
std::string catalogTable(Dialect dialect);
// A catalogue column (or "alias.column") read as a number: the numbers
// themselves on SQLite, whose columns take each set's values as they come;
// their text cast on PostgreSQL, whose columns have one type.
std::string catalogueNumber(Dialect dialect, const std::string& column);
// The order the catalogue's rows were written in.
const char* catalogueOrder(Dialect dialect);
// The table of a component type's items, as the query compiler names it.
std::string tableOf(long compTypeId);
// Makes the table with its system columns when it is missing.
void ensureItemTable(Call& call, long compTypeId);

// The component type of a component view (a base view has its type's id).
long compTypeOfView(Call& call, long viewId);
// The component type ids below a component type, by depth.
std::vector<std::vector<long>> childTypesOf(Call& call, long compTypeId);
// The item type of a component type (0 when unknown).
long itemTypeOfCompType(Call& call, long compTypeId);
// The resource manager and collection of an item type (1, 1 when unset).
void storageOf(Call& call, long itemTypeId, short& rmCode, short& collCode);
// The classification of an item type (0 item, 1 resource item, 2 document, 3 part).
short classificationOf(Call& call, long itemTypeId);

// The system's item types (the part item types) and content classes, for
// a new library server.
void addSystemItemTypes(Connection& db, const std::string& user);

// Rows of the catalogue: a row of result set `set` (0 to 9) that the item
// type `owner` answers; the rows of a set (in the order written) that
// satisfy `where` (SQL over C1 ...). The catalogue is made when missing.
void addCatalogRow(Call& call, int set, long owner, const std::vector<Value>& values);
std::vector<std::vector<Value>> catalogRows(Call& call, int set, const std::string& where = "",
                                            const std::vector<Value>& args = {});
// The columns of a component type's table that a component view shows: all
// but the user attributes the view leaves out ("" for a base view: all).
std::vector<std::string> hiddenColumns(Call& call, long compViewId);
// Whether any view filters rows, and the search's rows (ITEMID,
// COMPONENTID, VERSIONID, COMPONENTTYPEID = the view, ...) without those
// that the filters of their view keep out.
bool viewsFilterRows(Call& call);
std::vector<std::vector<Value>> filteredByViews(Call& call, std::vector<std::vector<Value>> rows);

// A table's columns with their declared types, in the table's order; none
// when it is not there. Learnt once per connection.
std::vector<std::pair<std::string, std::string>> tableColumns(Call& call, const std::string& table);
// Adds a column to a data table when it is missing.
void ensureColumn(Call& call, const std::string& table, const std::string& column, const std::string& type);
// The same for an attribute's column, of the attribute's declared type.
void ensureAttrColumn(Call& call, const std::string& table, long attrId);
// The column name and declared type of an attribute.
std::string attrColumn(long attrId);
std::string attrType(Call& call, long attrId);

}  // namespace libserver
