/*
 * Gives the server its SQL in the form the data source understands, SQLite's or PostgreSQL's. The
 * fixed texts stand in one table that is indexed by the values of Sql; its order is checked when
 * the program is built, and each text is turned into a string once, at the first request. Callers
 * ask sql() for a text by its value, with a dialect or with the procedure call whose connection
 * decides. Statements that depend on a table or a version are put together by the small functions
 * at the end, which must agree with the fixed texts that read the same things back.
 */
#include "Dialect.h"

#include <algorithm>
#include <array>
#include <vector>

namespace libserver {

namespace {

// One SQL text in both forms. A caller binds and reads without knowing the dialect, so the two
// forms must take the same values in the same order and answer the same columns. For insertEvent
// both take eight values, the code, the user, the item and five data fields, and both fill CREATED
// themselves. Where a form uses one value several times its placeholder is numbered, as ?1 is for
// the table name in PostgreSQL's tableExists.
struct Forms {
    // Repeats the row's own index so that the order can be checked. That order says nothing about
    // which text runs first: secondTables stands before firstTables, yet it inserts into
    // LS_PRIVILEGE and LS_PRIVSET, which firstTables makes. accessTables needs them too, and it
    // pairs each domain with the privilege sets present at that moment.
    Sql text;
    const char* name;       // for the refusal of a form not written
    // Must be given in every row, as it is copied without a test. The texts that make tables hold
    // several statements and can be run again: existing tables are skipped and existing rows
    // ignored, and KYTFICTITIOUS, which has no key, is filled only while it is empty. For the same
    // reason a column or a description changed in such a text does not reach a data source that
    // already has the table or the row.
    const char* sqlite;
    // The first, definition and access tables say BIGINT where SQLite's form says INTEGER, because
    // PostgreSQL's INTEGER has 32 bits and SQLite's holds 64. INSERT OR IGNORE becomes ON CONFLICT
    // DO NOTHING. The three date and time domains are made in one block that gives up quietly when
    // one of them exists, so a further domain added to that block would not be made where the
    // first three are.
    const char* postgres;   // nullptr: not written yet
};

// In the order of Sql.
constexpr Forms kForms[] = {
    {Sql::schemaVersion, "schemaVersion", "PRAGMA schema_version", "SELECT -1"},
    // PostgreSQL counts no commits; the snapshot a statement reads under
    // stands for what is committed while no other transaction is in
    // progress: every transaction that ends after it moves its upper
    // bound, so the same bound with none in progress, then and now, means
    // that nothing was committed in between. Otherwise it is unknown (-1).
    {Sql::dataVersion, "dataVersion", "PRAGMA data_version",
     "SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_snapshot_xip(pg_current_snapshot())) THEN -1"
     " ELSE CAST(CAST(pg_snapshot_xmax(pg_current_snapshot()) AS text) AS bigint) END"},
    {Sql::tablesVersion, "tablesVersion", "PRAGMA user_version",
     "SELECT COALESCE((SELECT CAST(VALUE AS INTEGER) FROM LS_SETTING WHERE NAME = 'TABLESVERSION'), 0)"},
    {Sql::tableExists, "tableExists", "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
     // Names are matched case-blind, as SQLite matches them; the server
     // keeps a name made unquoted in lower case, and the look-up goes
     // through the catalogue's index of names with that form or the one
     // asked for.
     "SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = current_schema() AND tablename IN (lower(?1), ?1)"
     " AND upper(tablename) = upper(?1)"},
    {Sql::objectExists, "objectExists", "SELECT 1 FROM sqlite_master WHERE name = ?",
     "SELECT 1 FROM pg_catalog.pg_class WHERE relnamespace ="
     " (SELECT oid FROM pg_catalog.pg_namespace WHERE nspname = current_schema())"
     " AND relname IN (lower(?1), ?1) AND upper(relname) = upper(?1)"},
    {Sql::tableColumns, "tableColumns", "SELECT name, type FROM pragma_table_info(?) ORDER BY cid",
     // Each type by the name it was declared with: dates and times are
     // the domains of their text form (the first tables make them).
     "SELECT upper(column_name), CASE WHEN upper(domain_name) IN ('LS_TIMESTAMP', 'LS_DATE', 'LS_TIME')"
     " THEN substr(upper(domain_name), 4) WHEN data_type IN ('character varying', 'character') THEN"
     " CASE WHEN data_type = 'character' THEN 'CHAR(' ELSE 'VARCHAR(' END || character_maximum_length || ')' WHEN data_type = 'double precision' THEN 'DOUBLE' WHEN data_type ="
     " 'bytea' THEN 'BLOB' WHEN data_type = 'text' THEN 'CLOB' WHEN data_type = 'numeric' THEN 'DECIMAL(' ||"
     " numeric_precision || ',' || numeric_scale || ')' ELSE upper(data_type) END FROM information_schema.columns"
     " WHERE table_schema = current_schema() AND table_name IN (lower(?1), ?1) AND upper(table_name) = upper(?1)"
     " ORDER BY ordinal_position"},
    {Sql::columnExists, "columnExists", "SELECT 1 FROM pragma_table_info(?) WHERE name = ?",
     "SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema()"
     " AND table_name IN (lower(?1), ?1) AND upper(table_name) = upper(?1) AND upper(column_name) = upper(?2)"},
    {Sql::setCounter, "setCounter", "INSERT OR REPLACE INTO LS_COUNTER VALUES (?, ?)",
     "INSERT INTO LS_COUNTER VALUES (?, ?) ON CONFLICT (NAME) DO UPDATE SET VALUE = EXCLUDED.VALUE"},
    {Sql::noteManagerTransaction, "noteManagerTransaction", "INSERT OR IGNORE INTO LS_MANAGERTX VALUES (?, ?, ?)",
     "INSERT INTO LS_MANAGERTX VALUES (?, ?, ?) ON CONFLICT DO NOTHING"},
    {Sql::noteDeletion, "noteDeletion", "INSERT OR REPLACE INTO LS_PENDINGDELETE VALUES (?, ?, ?, ?, ?)",
     "INSERT INTO LS_PENDINGDELETE VALUES (?, ?, ?, ?, ?) ON CONFLICT (RMCODE, COLLCODE, ITEMID)"
     " DO UPDATE SET LIBNAME = EXCLUDED.LIBNAME, USERID = EXCLUDED.USERID"},
    {Sql::outcomeTables, "outcomeTables",
     "CREATE TABLE IF NOT EXISTS LS_MANAGERTX(TXID TEXT, LIBNAME TEXT, NOTED TEXT,"
     " PRIMARY KEY (TXID, LIBNAME)) WITHOUT ROWID;"
     "CREATE TABLE IF NOT EXISTS LS_PENDINGDELETE(RMCODE INTEGER, COLLCODE INTEGER,"
     " ITEMID TEXT, LIBNAME TEXT, USERID TEXT, PRIMARY KEY (RMCODE, COLLCODE, ITEMID));",
     "CREATE TABLE IF NOT EXISTS LS_MANAGERTX(TXID TEXT, LIBNAME TEXT, NOTED TEXT, PRIMARY KEY (TXID, LIBNAME));"
     "CREATE TABLE IF NOT EXISTS LS_PENDINGDELETE(RMCODE INTEGER, COLLCODE INTEGER,"
     " ITEMID TEXT, LIBNAME TEXT, USERID TEXT, PRIMARY KEY (RMCODE, COLLCODE, ITEMID));"},
    {Sql::secondTables, "secondTables",
     "INSERT OR IGNORE INTO LS_PRIVILEGE VALUES (43, 'VLOCHECKINANY', 'release the check-out of another user');"
     "INSERT OR IGNORE INTO LS_PRIVSETMEMBER VALUES (1, 43);"
     "INSERT OR IGNORE INTO LS_PRIVSET VALUES (4, 'VLOWRITER', 'read and write items');"
     "INSERT OR IGNORE INTO LS_PRIVSETMEMBER VALUES (4, 41), (4, 42);",
     "INSERT INTO LS_PRIVILEGE VALUES (43, 'VLOCHECKINANY', 'release the check-out of another user')"
     " ON CONFLICT DO NOTHING;"
     "INSERT INTO LS_PRIVSETMEMBER VALUES (1, 43) ON CONFLICT DO NOTHING;"
     "INSERT INTO LS_PRIVSET VALUES (4, 'VLOWRITER', 'read and write items') ON CONFLICT DO NOTHING;"
     "INSERT INTO LS_PRIVSETMEMBER VALUES (4, 41), (4, 42) ON CONFLICT DO NOTHING;"},
    {Sql::insertEvent, "insertEvent",
     "INSERT INTO LS_EVENT(CODE, CREATED, USERID, ITEMID, DATA1, DATA2, DATA3, DATA4, DATA5)"
     " VALUES (?, strftime('%Y-%m-%d-%H.%M.%f', 'now') || '000', ?, ?, ?, ?, ?, ?, ?)",
     "INSERT INTO LS_EVENT(CODE, CREATED, USERID, ITEMID, DATA1, DATA2, DATA3, DATA4, DATA5)"
     " VALUES (?, to_char(clock_timestamp() AT TIME ZONE 'UTC', 'YYYY-MM-DD-HH24.MI.SS.MS') || '000',"
     " ?, ?, ?, ?, ?, ?, ?)"},
    {Sql::firstTables, "firstTables",
     "CREATE TABLE IF NOT EXISTS LS_COUNTER(NAME TEXT PRIMARY KEY, VALUE INTEGER);"
     "CREATE TABLE IF NOT EXISTS LS_USER(USERID TEXT PRIMARY KEY, USERNAME TEXT, PRIVSETCODE INTEGER);"
     "CREATE TABLE IF NOT EXISTS LS_PRIVILEGE(CODE INTEGER PRIMARY KEY, NAME TEXT, DESCRIPTION TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_PRIVSET(CODE INTEGER PRIMARY KEY, NAME TEXT, DESCRIPTION TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_PRIVSETMEMBER(SETCODE INTEGER, PRIVCODE INTEGER, PRIMARY KEY(SETCODE, PRIVCODE));"
     "CREATE TABLE IF NOT EXISTS LS_SETTING(NAME TEXT PRIMARY KEY, VALUE TEXT);"
     "INSERT OR IGNORE INTO LS_PRIVILEGE VALUES (40, 'VLODEFINE', 'define the data model, users and configuration'),"
     " (41, 'VLOITEMREAD', 'retrieve and search items'), (42, 'VLOITEMWRITE', 'create, change and delete items');"
     "INSERT OR IGNORE INTO LS_PRIVSET VALUES (1, 'VLOALL', 'every privilege'), (2, 'VLOREADER', 'read items');"
     "INSERT OR IGNORE INTO LS_PRIVSETMEMBER VALUES (1, 40), (1, 41), (1, 42), (2, 41);"
     "CREATE TABLE IF NOT EXISTS ATTRDEF(ID INTEGER, SQLTYPE INTEGER, LEN INTEGER, SCALE INTEGER, STRTYPE INTEGER,"
     " NAME TEXT, DESCRIPTION TEXT, USERFLAG INTEGER);"
     "CREATE TABLE IF NOT EXISTS RMDEF(CODE INTEGER, NAME TEXT, PLATFORM INTEGER, INET TEXT, FLAGS INTEGER,"
     " TOKENDUR INTEGER, DOMAIN INTEGER, RMUSER TEXT, PASSWORD TEXT, VERSION TEXT, MAXSIZE INTEGER);"
     "CREATE TABLE IF NOT EXISTS RMACCESS(CODE INTEGER, TYPEID INTEGER, NAME TEXT, PORT INTEGER, DATA TEXT);"
     "CREATE TABLE IF NOT EXISTS COLL(RMCODE INTEGER, CODE INTEGER, NAME TEXT, DOMAIN INTEGER, PREFETCH INTEGER);"
     "CREATE TABLE IF NOT EXISTS NLSLANG(CODE TEXT PRIMARY KEY, NAME TEXT);"
     "CREATE TABLE IF NOT EXISTS NLSKEYWORD(LANG TEXT, KWCLASS INTEGER, CODE INTEGER, NAME TEXT, DESCRIPTION TEXT);"
     "INSERT OR IGNORE INTO NLSLANG VALUES ('ENU', 'English');"
     "CREATE TABLE IF NOT EXISTS LS_ITEM(ITEMID TEXT PRIMARY KEY, ITEMTYPEID INTEGER, COMPTYPEID INTEGER,"
     " COMPONENTID TEXT, VERSIONID INTEGER, SEMANTICTYPE INTEGER, CREATETS TEXT, CHECKOUTUSER TEXT, CHECKOUTTS TEXT,"
     " RMCODE INTEGER, COLLCODE INTEGER, RESOURCELENGTH INTEGER, OBJECTNAME TEXT, MIMETYPE TEXT) WITHOUT ROWID;"
     "CREATE TABLE IF NOT EXISTS LS_LINK(SOURCEITEMID TEXT, TARGETITEMID TEXT, LINKTYPE INTEGER, LINKITEMID TEXT,"
     " PRIMARY KEY (SOURCEITEMID, TARGETITEMID, LINKTYPE));"
     "CREATE TABLE IF NOT EXISTS KYTFICTITIOUS(X INTEGER);"
     "INSERT INTO KYTFICTITIOUS SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM KYTFICTITIOUS);"
     "CREATE TABLE IF NOT EXISTS LS_PART(DOCITEMID TEXT, PARTITEMID TEXT, PARTNUMBER INTEGER, ITEMTYPEID INTEGER,"
     " COMPTYPEID INTEGER, COMPONENTID TEXT, VERSIONID INTEGER, PRIMARY KEY (DOCITEMID, PARTITEMID)) WITHOUT ROWID;"
     "CREATE TABLE IF NOT EXISTS LS_XDO(ID INTEGER PRIMARY KEY, GROUPID INTEGER, GROUPNAME TEXT, NAME TEXT,"
     " DESCRIPTION TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_MIMETYPE(ID INTEGER PRIMARY KEY, FLAG INTEGER, MIMETYPE TEXT, APPNAME TEXT,"
     " APPFLAGS TEXT, SUFFIXES TEXT, NAME TEXT, DISPLAY TEXT);"
     "INSERT OR IGNORE INTO LS_MIMETYPE VALUES (1, 0, 'text/plain', '', '', 'txt', 'TEXT', 'Plain text'),"
     " (2, 0, 'application/octet-stream', '', '', 'bin', 'BINARY', 'Binary data'),"
     " (3, 0, 'image/png', '', '', 'png', 'PNG', 'PNG image'), (4, 0, 'image/jpeg', '', '', 'jpg', 'JPEG', 'JPEG image'),"
     " (5, 0, 'text/html', '', '', 'html', 'HTML', 'HTML text'), (6, 0, 'application/pdf', '', '', 'pdf', 'PDF', 'PDF');",
     // Dates and times of the component types' tables, in the system's text form.
     "DO $$ BEGIN CREATE DOMAIN LS_TIMESTAMP AS varchar(26); CREATE DOMAIN LS_DATE AS varchar(10);"
     " CREATE DOMAIN LS_TIME AS varchar(8); EXCEPTION WHEN duplicate_object THEN NULL; END $$;"
     "CREATE TABLE IF NOT EXISTS LS_COUNTER(NAME TEXT PRIMARY KEY, VALUE BIGINT);"
     "CREATE TABLE IF NOT EXISTS LS_USER(USERID TEXT PRIMARY KEY, USERNAME TEXT, PRIVSETCODE BIGINT);"
     "CREATE TABLE IF NOT EXISTS LS_PRIVILEGE(CODE BIGINT PRIMARY KEY, NAME TEXT, DESCRIPTION TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_PRIVSET(CODE BIGINT PRIMARY KEY, NAME TEXT, DESCRIPTION TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_PRIVSETMEMBER(SETCODE BIGINT, PRIVCODE BIGINT, PRIMARY KEY(SETCODE,"
     " PRIVCODE));"
     "CREATE TABLE IF NOT EXISTS LS_SETTING(NAME TEXT PRIMARY KEY, VALUE TEXT);"
     "INSERT INTO LS_PRIVILEGE VALUES (40, 'VLODEFINE', 'define the data model, users and configuration'), (41,"
     " 'VLOITEMREAD', 'retrieve and search items'), (42, 'VLOITEMWRITE', 'create, change and delete items') ON"
     " CONFLICT DO NOTHING;"
     "INSERT INTO LS_PRIVSET VALUES (1, 'VLOALL', 'every privilege'), (2, 'VLOREADER', 'read items') ON CONFLICT"
     " DO NOTHING;"
     "INSERT INTO LS_PRIVSETMEMBER VALUES (1, 40), (1, 41), (1, 42), (2, 41) ON CONFLICT DO NOTHING;"
     "CREATE TABLE IF NOT EXISTS ATTRDEF(ID BIGINT, SQLTYPE BIGINT, LEN BIGINT, SCALE BIGINT, STRTYPE BIGINT,"
     " NAME TEXT, DESCRIPTION TEXT, USERFLAG BIGINT);"
     "CREATE TABLE IF NOT EXISTS RMDEF(CODE BIGINT, NAME TEXT, PLATFORM BIGINT, INET TEXT, FLAGS BIGINT, TOKENDUR"
     " BIGINT, DOMAIN BIGINT, RMUSER TEXT, PASSWORD TEXT, VERSION TEXT, MAXSIZE BIGINT);"
     "CREATE TABLE IF NOT EXISTS RMACCESS(CODE BIGINT, TYPEID BIGINT, NAME TEXT, PORT BIGINT, DATA TEXT);"
     "CREATE TABLE IF NOT EXISTS COLL(RMCODE BIGINT, CODE BIGINT, NAME TEXT, DOMAIN BIGINT, PREFETCH BIGINT);"
     "CREATE TABLE IF NOT EXISTS NLSLANG(CODE TEXT PRIMARY KEY, NAME TEXT);"
     "CREATE TABLE IF NOT EXISTS NLSKEYWORD(LANG TEXT, KWCLASS BIGINT, CODE BIGINT, NAME TEXT, DESCRIPTION TEXT);"
     "INSERT INTO NLSLANG VALUES ('ENU', 'English') ON CONFLICT DO NOTHING;"
     "CREATE TABLE IF NOT EXISTS LS_ITEM(ITEMID TEXT PRIMARY KEY, ITEMTYPEID BIGINT, COMPTYPEID BIGINT,"
     " COMPONENTID TEXT, VERSIONID BIGINT, SEMANTICTYPE BIGINT, CREATETS TEXT, CHECKOUTUSER TEXT, CHECKOUTTS"
     " TEXT, RMCODE BIGINT, COLLCODE BIGINT, RESOURCELENGTH BIGINT, OBJECTNAME TEXT, MIMETYPE TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_LINK(SOURCEITEMID TEXT, TARGETITEMID TEXT, LINKTYPE BIGINT, LINKITEMID TEXT,"
     " PRIMARY KEY (SOURCEITEMID, TARGETITEMID, LINKTYPE));"
     "CREATE TABLE IF NOT EXISTS KYTFICTITIOUS(X BIGINT);"
     "INSERT INTO KYTFICTITIOUS SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM KYTFICTITIOUS);"
     "CREATE TABLE IF NOT EXISTS LS_PART(DOCITEMID TEXT, PARTITEMID TEXT, PARTNUMBER BIGINT, ITEMTYPEID BIGINT,"
     " COMPTYPEID BIGINT, COMPONENTID TEXT, VERSIONID BIGINT, PRIMARY KEY (DOCITEMID, PARTITEMID));"
     "CREATE TABLE IF NOT EXISTS LS_XDO(ID BIGINT PRIMARY KEY, GROUPID BIGINT, GROUPNAME TEXT, NAME TEXT,"
     " DESCRIPTION TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_MIMETYPE(ID BIGINT PRIMARY KEY, FLAG BIGINT, MIMETYPE TEXT, APPNAME TEXT,"
     " APPFLAGS TEXT, SUFFIXES TEXT, NAME TEXT, DISPLAY TEXT);"
     "INSERT INTO LS_MIMETYPE VALUES (1, 0, 'text/plain', '', '', 'txt', 'TEXT', 'Plain text'), (2, 0,"
     " 'application/octet-stream', '', '', 'bin', 'BINARY', 'Binary data'), (3, 0, 'image/png', '', '', 'png',"
     " 'PNG', 'PNG image'), (4, 0, 'image/jpeg', '', '', 'jpg', 'JPEG', 'JPEG image'), (5, 0, 'text/html', '',"
     " '', 'html', 'HTML', 'HTML text'), (6, 0, 'application/pdf', '', '', 'pdf', 'PDF', 'PDF') ON CONFLICT DO"
     " NOTHING;"},
    {Sql::definitionTables, "definitionTables",
     "CREATE TABLE IF NOT EXISTS LS_ATTRGROUP(ID INTEGER PRIMARY KEY, NAME TEXT UNIQUE, DESCRIPTION TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_ATTRGROUPMEMBER(GROUPID INTEGER, ATTRID INTEGER, SEQ INTEGER,"
     " PRIMARY KEY (GROUPID, ATTRID));"
     "CREATE TABLE IF NOT EXISTS LS_XDOOPTION(XDOID INTEGER, SEQ INTEGER, SYSTEMTYPE INTEGER, FACTORY INTEGER,"
     " OPTIONTEXT TEXT, PRIMARY KEY (XDOID, SEQ));"
     "CREATE TABLE IF NOT EXISTS LS_EVENT(SEQ INTEGER PRIMARY KEY AUTOINCREMENT, CODE INTEGER, CREATED TEXT,"
     " USERID TEXT, ITEMID TEXT, DATA1 TEXT, DATA2 TEXT, DATA3 TEXT, DATA4 TEXT, DATA5 TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_COMPINDEX(NAME TEXT COLLATE NOCASE, COMPTYPEID INTEGER, UNIQUEFLAG INTEGER,"
     " POS INTEGER, GROUPID INTEGER, ATTRID INTEGER, DESCENDING INTEGER, PRIMARY KEY (NAME, POS));"
     "CREATE TABLE IF NOT EXISTS LS_ACTION(CODE INTEGER PRIMARY KEY, NAME TEXT UNIQUE, DESCRIPTION TEXT,"
     " PREDEFINED INTEGER, AUDIT TEXT, PROMPT TEXT, SHORTCUT TEXT, FUNCTION TEXT, LIBRARY TEXT, CLASSNAME TEXT,"
     " COMMAND TEXT, URL TEXT, ICON BLOB);"
     "CREATE TABLE IF NOT EXISTS LS_ACTIONLIST(CODE INTEGER PRIMARY KEY, NAME TEXT UNIQUE, DESCRIPTION TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_ACTIONLISTMEMBER(LISTCODE INTEGER, SEQ INTEGER, ACTIONCODE INTEGER,"
     " PRIMARY KEY (LISTCODE, SEQ));"
     "CREATE TABLE IF NOT EXISTS LS_CNTRLPARM(ELEMENT INTEGER, OCCURRENCE INTEGER, VALUE,"
     " PRIMARY KEY (ELEMENT, OCCURRENCE));",
     "CREATE TABLE IF NOT EXISTS LS_ATTRGROUP(ID BIGINT PRIMARY KEY, NAME TEXT UNIQUE, DESCRIPTION TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_ATTRGROUPMEMBER(GROUPID BIGINT, ATTRID BIGINT, SEQ BIGINT, PRIMARY KEY"
     " (GROUPID, ATTRID));"
     "CREATE TABLE IF NOT EXISTS LS_XDOOPTION(XDOID BIGINT, SEQ BIGINT, SYSTEMTYPE BIGINT, FACTORY BIGINT,"
     " OPTIONTEXT TEXT, PRIMARY KEY (XDOID, SEQ));"
     "CREATE TABLE IF NOT EXISTS LS_EVENT(SEQ BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, CODE BIGINT,"
     " CREATED TEXT, USERID TEXT, ITEMID TEXT, DATA1 TEXT, DATA2 TEXT, DATA3 TEXT, DATA4 TEXT, DATA5 TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_COMPINDEX(NAME TEXT, COMPTYPEID BIGINT, UNIQUEFLAG BIGINT, POS BIGINT,"
     " GROUPID BIGINT, ATTRID BIGINT, DESCENDING BIGINT, PRIMARY KEY (NAME, POS));"
     "CREATE TABLE IF NOT EXISTS LS_ACTION(CODE BIGINT PRIMARY KEY, NAME TEXT UNIQUE, DESCRIPTION TEXT,"
     " PREDEFINED BIGINT, AUDIT TEXT, PROMPT TEXT, SHORTCUT TEXT, FUNCTION TEXT, LIBRARY TEXT, CLASSNAME TEXT,"
     " COMMAND TEXT, URL TEXT, ICON BYTEA);"
     "CREATE TABLE IF NOT EXISTS LS_ACTIONLIST(CODE BIGINT PRIMARY KEY, NAME TEXT UNIQUE, DESCRIPTION TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_ACTIONLISTMEMBER(LISTCODE BIGINT, SEQ BIGINT, ACTIONCODE BIGINT, PRIMARY KEY"
     " (LISTCODE, SEQ));"
     "CREATE TABLE IF NOT EXISTS LS_CNTRLPARM(ELEMENT BIGINT, OCCURRENCE BIGINT, VALUE TEXT, PRIMARY KEY"
     " (ELEMENT, OCCURRENCE));"},
    {Sql::accessTables, "accessTables",
     "CREATE TABLE IF NOT EXISTS LS_ACL(CODE INTEGER PRIMARY KEY, NAME TEXT UNIQUE, DESCRIPTION TEXT, ACLTYPE INTEGER);"
     "CREATE TABLE IF NOT EXISTS LS_ACLRULE(ACLCODE INTEGER, PATRON TEXT, PATRONTYPE INTEGER, SETCODE INTEGER,"
     " PRIMARY KEY (ACLCODE, PATRON, PATRONTYPE));"
     "CREATE TABLE IF NOT EXISTS LS_PRIVGROUP(CODE INTEGER PRIMARY KEY, NAME TEXT UNIQUE, DESCRIPTION TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_PRIVGROUPMEMBER(GROUPCODE INTEGER, PRIVCODE INTEGER, PRIMARY KEY (GROUPCODE, PRIVCODE));"
     "CREATE TABLE IF NOT EXISTS LS_GROUP(NAME TEXT PRIMARY KEY, DESCRIPTION TEXT, DOMAIN INTEGER);"
     "CREATE TABLE IF NOT EXISTS LS_GROUPMEMBER(GROUPNAME TEXT, USERID TEXT, PRIMARY KEY (GROUPNAME, USERID));"
     "CREATE TABLE IF NOT EXISTS LS_DOMAIN(CODE INTEGER PRIMARY KEY, NAME TEXT UNIQUE, DESCRIPTION TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_DOMAINACL(DOMAIN INTEGER, ACLCODE INTEGER, PRIMARY KEY (DOMAIN, ACLCODE));"
     "CREATE TABLE IF NOT EXISTS LS_DOMAINPRIVSET(DOMAIN INTEGER, SETCODE INTEGER, PRIMARY KEY (DOMAIN, SETCODE));"
     "INSERT OR IGNORE INTO LS_PRIVSET VALUES (3, 'VLOADMIN', 'administer the server and its items'),"
     " (6, 'VLONONE', 'log on only');"
     "INSERT OR IGNORE INTO LS_PRIVSETMEMBER VALUES (3, 40), (3, 41), (3, 42), (3, 43);"
     "INSERT OR IGNORE INTO LS_PRIVGROUP VALUES (1, 'VLOITEMPRIVS', 'reading and writing items'),"
     " (2, 'VLOADMINPRIVS', 'definitions, users and configuration');"
     "INSERT OR IGNORE INTO LS_PRIVGROUPMEMBER VALUES (1, 41), (1, 42), (1, 43), (2, 40);"
     "INSERT OR IGNORE INTO LS_ACL VALUES (1, 'VLOSYSTEMACL', 'items of the server''s own item types', 0),"
     " (2, 'VLONOACCESSACL', 'no one', 0), (3, 'VLOPUBLICACL', 'everyone, within his own privileges', 0);"
     "INSERT OR IGNORE INTO LS_ACLRULE VALUES (1, 'KYTPUBLC', 2, 1), (3, 'KYTPUBLC', 2, 1);"
     "INSERT OR IGNORE INTO LS_DOMAIN VALUES (1, 'SuperDomain', 'the whole server'),"
     " (2, 'PublicDomain', 'shared by every domain'), (1000, 'DefaultDomain', 'users of no other domain');"
     "INSERT OR IGNORE INTO LS_DOMAINACL SELECT d.CODE, a.CODE FROM LS_DOMAIN d, LS_ACL a;"
     "INSERT OR IGNORE INTO LS_DOMAINPRIVSET SELECT d.CODE, s.CODE FROM LS_DOMAIN d, LS_PRIVSET s;",
     "CREATE TABLE IF NOT EXISTS LS_ACL(CODE BIGINT PRIMARY KEY, NAME TEXT UNIQUE, DESCRIPTION TEXT, ACLTYPE"
     " BIGINT);"
     "CREATE TABLE IF NOT EXISTS LS_ACLRULE(ACLCODE BIGINT, PATRON TEXT, PATRONTYPE BIGINT, SETCODE BIGINT,"
     " PRIMARY KEY (ACLCODE, PATRON, PATRONTYPE));"
     "CREATE TABLE IF NOT EXISTS LS_PRIVGROUP(CODE BIGINT PRIMARY KEY, NAME TEXT UNIQUE, DESCRIPTION TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_PRIVGROUPMEMBER(GROUPCODE BIGINT, PRIVCODE BIGINT, PRIMARY KEY (GROUPCODE,"
     " PRIVCODE));"
     "CREATE TABLE IF NOT EXISTS LS_GROUP(NAME TEXT PRIMARY KEY, DESCRIPTION TEXT, DOMAIN BIGINT);"
     "CREATE TABLE IF NOT EXISTS LS_GROUPMEMBER(GROUPNAME TEXT, USERID TEXT, PRIMARY KEY (GROUPNAME, USERID));"
     "CREATE TABLE IF NOT EXISTS LS_DOMAIN(CODE BIGINT PRIMARY KEY, NAME TEXT UNIQUE, DESCRIPTION TEXT);"
     "CREATE TABLE IF NOT EXISTS LS_DOMAINACL(DOMAIN BIGINT, ACLCODE BIGINT, PRIMARY KEY (DOMAIN, ACLCODE));"
     "CREATE TABLE IF NOT EXISTS LS_DOMAINPRIVSET(DOMAIN BIGINT, SETCODE BIGINT, PRIMARY KEY (DOMAIN, SETCODE));"
     "INSERT INTO LS_PRIVSET VALUES (3, 'VLOADMIN', 'administer the server and its items'), (6, 'VLONONE', 'log"
     " on only') ON CONFLICT DO NOTHING;"
     "INSERT INTO LS_PRIVSETMEMBER VALUES (3, 40), (3, 41), (3, 42), (3, 43) ON CONFLICT DO NOTHING;"
     "INSERT INTO LS_PRIVGROUP VALUES (1, 'VLOITEMPRIVS', 'reading and writing items'), (2, 'VLOADMINPRIVS',"
     " 'definitions, users and configuration') ON CONFLICT DO NOTHING;"
     "INSERT INTO LS_PRIVGROUPMEMBER VALUES (1, 41), (1, 42), (1, 43), (2, 40) ON CONFLICT DO NOTHING;"
     "INSERT INTO LS_ACL VALUES (1, 'VLOSYSTEMACL', 'items of the server''s own item types', 0), (2,"
     " 'VLONOACCESSACL', 'no one', 0), (3, 'VLOPUBLICACL', 'everyone, within his own privileges', 0) ON CONFLICT"
     " DO NOTHING;"
     "INSERT INTO LS_ACLRULE VALUES (1, 'KYTPUBLC', 2, 1), (3, 'KYTPUBLC', 2, 1) ON CONFLICT DO NOTHING;"
     "INSERT INTO LS_DOMAIN VALUES (1, 'SuperDomain', 'the whole server'), (2, 'PublicDomain', 'shared by every"
     " domain'), (1000, 'DefaultDomain', 'users of no other domain') ON CONFLICT DO NOTHING;"
     "INSERT INTO LS_DOMAINACL SELECT d.CODE, a.CODE FROM LS_DOMAIN d, LS_ACL a ON CONFLICT DO NOTHING;"
     "INSERT INTO LS_DOMAINPRIVSET SELECT d.CODE, s.CODE FROM LS_DOMAIN d, LS_PRIVSET s ON CONFLICT DO NOTHING;"},
};

// Tells whether each row stands at the index its Sql value has. sql() goes straight to that index
// without a search, so two rows in exchanged places would hand out each other's statements. The
// loop runs over the rows, not over the values of Sql: a value added at the end of Sql needs its
// row added here as well.
constexpr bool inOrder() {
    for (size_t i = 0; i < std::size(kForms); ++i)
        if (static_cast<size_t>(kForms[i].text) != i) return false;
    return true;
}
// Evaluated by the compiler, so a row in the wrong place stops the build and costs nothing at run
// time.
static_assert(inOrder(), "the forms are in the order of Sql");

// Each form once as a string: the kept statements are found by their text.
struct Texts {
    // Both arrays have the length of the table and share its index, so one Sql value finds a text
    // in either of them.
    std::array<std::string, std::size(kForms)> sqlite, postgres;
    Texts() {
        for (size_t i = 0; i < std::size(kForms); ++i) {
            sqlite[i] = kForms[i].sqlite;
            // A std::string cannot be made from a null pointer. The slot of a form not yet written
            // stays empty, and sql() refuses such a text before it would read the slot.
            if (kForms[i].postgres != nullptr) postgres[i] = kForms[i].postgres;
        }
    }
};

// The strings are made at the first call; the language makes sure that this happens once even when
// several threads come together. Afterwards they are only read, so no lock is needed, and the
// references handed out stay good while the program runs.
const Texts& texts() {
    static const Texts all;
    return all;
}

}  // namespace

// Returns a reference to the one kept string, so the same text is the same object at every call
// and nothing is copied. Whatever is not SQLite is taken as PostgreSQL; a third dialect would need
// its own branch here and in the functions below.
const std::string& sql(Dialect dialect, Sql text) {
    const size_t i = static_cast<size_t>(text);
    if (dialect == Dialect::sqlite) return texts().sqlite[i];
    // Asks the table, not the string, because an empty string would not show whether the form is
    // missing. The refusal carries the row's name: for insertEvent without a second form the
    // message would end in "of the text insertEvent". SQLite callers have returned before this
    // point.
    if (kForms[i].postgres == nullptr)
        throw tabracli::ProcedureError{-104, "42601", std::string("no PostgreSQL form of the text ") + kForms[i].name};
    return texts().postgres[i];
}

// For procedures, which have a call and not a connection: the dialect is that of the data source
// the call works on, so one handler can serve both kinds.
const std::string& sql(tabracli::ProcedureCall& call, Sql text) { return sql(database(call).dialect(), text); }

Dialect dialectOf(tabracli::ProcedureCall& call) { return database(call).dialect(); }

// The rest starts at INTO and must not end in a semicolon, as PostgreSQL's clause is put behind
// it. "INTO LS_PRIVSETMEMBER VALUES (1, 43)" becomes "INSERT OR IGNORE INTO ..." or "INSERT INTO
// ... ON CONFLICT DO NOTHING". Both skip a row whose key is taken, but SQLite also skips one that
// breaks a NOT NULL or CHECK rule, where PostgreSQL reports an error.
std::string insertIgnoring(Dialect dialect, const std::string& rest) {
    if (dialect == Dialect::sqlite) return "INSERT OR IGNORE " + rest;
    return "INSERT " + rest + " ON CONFLICT DO NOTHING";
}

// Writes a row, or overwrites the one with the same key. The key and the columns are lists
// separated by commas; PostgreSQL needs a unique constraint on exactly the key's columns. With key
// "A, B" and columns "A, B, C" the clause is "ON CONFLICT (A, B) DO UPDATE SET C = EXCLUDED.C".
std::string insertReplacing(Dialect dialect, const std::string& rest, const std::string& key,
                            const std::string& columns) {
    // SQLite finds the clash through the table's own keys, so key and columns are not used. It
    // removes the old row and inserts the new one: a column the insert leaves out falls back to
    // its default, while PostgreSQL's update keeps the old value there.
    if (dialect == Dialect::sqlite) return "INSERT OR REPLACE " + rest;
    // Every column the insert writes outside the key takes the new value.
    auto trimmed = [](std::string name) {
        // Works for a name of blanks alone too: the first erase then removes everything, and in
        // the second the search finds nothing, so that adding 1 gives 0 and the empty name stays
        // empty. Only spaces are trimmed, not tabs or line breaks.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        return name;
    };
    std::vector<std::string> keys;
    // The condition includes the size itself so that the piece behind the last comma is taken. For
    // "A, B", four characters long, the pieces start at 0 and 2; then from becomes 5 and the loop
    // ends.
    for (size_t from = 0; from <= key.size();) {
        // When no further comma is found the search answers the largest size_t; min cuts it to the
        // end of the list, which also keeps the addition below from wrapping round to 0.
        const size_t comma = std::min(key.find(',', from), key.size());
        keys.push_back(trimmed(key.substr(from, comma - from)));
        from = comma + 1;
    }
    std::string set;
    for (size_t from = 0; from <= columns.size();) {
        const size_t comma = std::min(columns.find(',', from), columns.size());
        const std::string column = trimmed(columns.substr(from, comma - from));
        // Moved on before the test below, since its continue would otherwise come back to the same
        // piece for ever.
        from = comma + 1;
        // Empty pieces, as a trailing comma leaves them, are passed over. Names are compared
        // exactly, so a key column has to be spelled in the same case in both lists to be left out
        // of the update.
        if (column.empty() || std::find(keys.begin(), keys.end(), column) != keys.end()) continue;
        // EXCLUDED is PostgreSQL's name for the row that could not be inserted, so each column
        // takes the value that was just sent.
        set += (set.empty() ? "" : ", ") + column + " = EXCLUDED." + column;
    }
    // When every column belongs to the key nothing is left to set, and an empty SET list would be
    // a syntax error; DO NOTHING has the same effect, as the row there already equals the new one
    // in those columns. This is the case for a table of pairs such as LS_PRIVSETMEMBER.
    return "INSERT " + rest + " ON CONFLICT (" + key + ") DO " + (set.empty() ? "NOTHING" : "UPDATE SET " + set);
}

// Turns a type as declared into the one the dialect has. The tableColumns text goes the other way,
// from "double precision" to DOUBLE and from LS_DATE to DATE, so a type added here needs its way
// back there. The names are compared in capitals, and the LS_ domains exist only after firstTables
// has run.
std::string columnType(Dialect dialect, const std::string& declared) {
    if (dialect == Dialect::sqlite) return declared;
    if (declared == "DOUBLE") return "double precision";
    if (declared == "BLOB") return "bytea";
    if (declared == "CLOB") return "text";
    // Dates and times keep the system's own text form ("2027-01-01-18.59.31.236644"),
    // which reads back as written and orders as it does on SQLite.
    // (domains of their own, so that the columns' types read back as declared)
    if (declared == "TIMESTAMP" || declared == "DATE" || declared == "TIME") return "LS_" + declared;
    // Whatever has no other name in PostgreSQL passes unchanged, with its length if it has one:
    // "VARCHAR(32)" stays "VARCHAR(32)".
    return declared;
}

// To be put right behind the closing parenthesis of a CREATE TABLE, hence the blank in front.
// SQLite accepts the clause only for a table that declares a primary key. For PostgreSQL the text
// is empty, so callers can add it without asking for the dialect.
const char* withoutRowid(Dialect dialect) { return dialect == Dialect::sqlite ? " WITHOUT ROWID" : ""; }

// Writes the number that the tablesVersion text reads. SQLite has a place for it in the database
// file; on PostgreSQL it is a row of LS_SETTING, so that table must be made first, and until the
// row is written the version reads as 0.
std::string setTablesVersion(Dialect dialect, int version) {
    if (dialect == Dialect::sqlite) return "PRAGMA user_version = " + std::to_string(version);
    // Quoted because LS_SETTING keeps its values as text; the reading form casts it back to a
    // number. The conflict clause lets the same statement serve the first version and each later
    // one.
    return "INSERT INTO LS_SETTING VALUES ('TABLESVERSION', '" + std::to_string(version) +
           "') ON CONFLICT (NAME) DO UPDATE SET VALUE = EXCLUDED.VALUE";
}

// Writes a list as PostgreSQL's text form of an array, so that it can be sent as one value. The
// two values a,b and c"d give {"a,b","c\"d"}, and an empty list gives {}.
std::string arrayValue(const std::vector<std::string>& values) {
    std::string out = "{";
    for (const std::string& v : values) {
        // The text begins as the single brace, and each value adds at least its two quotes, even
        // an empty one. A length above 1 therefore means that a value came before and a comma is
        // due.
        if (out.size() > 1) out += ',';
        // Each value is quoted, needed or not: commas, braces and blanks then belong to the value,
        // an empty text stays an element, and the word NULL is a text and not a null.
        out += '"';
        for (const char c : v) {
            // Inside the quotes only the quote and the backslash have a meaning of their own; a
            // backslash in front makes them plain characters. Working byte by byte leaves UTF-8
            // text whole, as neither character occurs within a longer sequence.
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

}  // namespace libserver
