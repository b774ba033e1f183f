#include "PgInstall.h"

#include <dlfcn.h>

#include <string>

#include "CallShapes.h"

namespace libserver::pg {

namespace {

std::string identifier(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

std::string literal(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The caller's inputs, in his order, are the arguments; one in/out
// parameter a caller's output, in his order, with a NULL default, makes the
// result row, and the cursors of the result sets follow it.
std::string parameterList(const CallShape& shape) {
    std::string list;
    auto add = [&list](const std::string& p) { list += (list.empty() ? "" : ", ") + p; };
    for (size_t i = 0; i < shape.params.size(); ++i)
        if (shape.params[i].input()) add("p" + std::to_string(i + 1) + " " + shape.params[i].pgType(true));
    for (size_t i = 0; i < shape.params.size(); ++i)
        if (shape.params[i].output())
            add("INOUT o" + std::to_string(i + 1) + " " + shape.params[i].pgType(false) + " DEFAULT NULL");
    for (int r = 1; r <= shape.resultSets; ++r) add("INOUT r" + std::to_string(r) + " refcursor DEFAULT NULL");
    return list;
}

// The functions through which the procedures give the server's users their
// logins, owned by `logins` and run with its rights.
std::string loginFunctions(const std::string& s, const std::string& clientRole, const std::string& ownerRole,
                           const std::string& logins) {
    const std::string members = "SELECT m.rolname FROM pg_catalog.pg_roles m JOIN pg_catalog.pg_auth_members a"
                                " ON a.member = m.oid JOIN pg_catalog.pg_roles c ON c.oid = a.roleid WHERE c.rolname = " +
                                literal(clientRole) + " AND upper(m.rolname) = upper(wanted)";
    const std::string gate = " LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp";
    const std::string put = s + ".vlols_put_login", drop = s + ".vlols_drop_login";
    std::string sql;
    sql += "CREATE OR REPLACE FUNCTION " + put + "(wanted text, verifier text) RETURNS void" + gate +
           " AS $vlols$ DECLARE held name; BEGIN\n"
           "  IF verifier IS NULL OR verifier NOT LIKE 'SCRAM-SHA-256$%' THEN\n"
           "    RAISE EXCEPTION 'a login is given a SCRAM verifier' USING ERRCODE = '22023'; END IF;\n"
           "  " + members + " ORDER BY m.rolname = wanted DESC LIMIT 1 INTO held;\n"
           "  IF held IS NOT NULL THEN\n"
           "    EXECUTE format('ALTER ROLE %I PASSWORD %L', held, verifier); RETURN; END IF;\n"
           "  IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = wanted) THEN\n"
           "    RAISE EXCEPTION 'the role % is not a user of this library server', wanted USING ERRCODE = '42710';\n"
           "  END IF;\n"
           "  EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', wanted, verifier);\n"
           "  EXECUTE format('GRANT %I TO %I', " + literal(clientRole) + ", wanted);\n"
           "END $vlols$;\n";
    sql += "CREATE OR REPLACE FUNCTION " + drop + "(wanted text) RETURNS void" + gate +
           " AS $vlols$ DECLARE held name; BEGIN\n"
           "  FOR held IN " + members + " LOOP\n"
           "    EXECUTE format('REVOKE %I FROM %I', " + literal(clientRole) + ", held);\n"
           "    BEGIN EXECUTE format('DROP ROLE %I', held);\n"
           "    EXCEPTION WHEN dependent_objects_still_exist THEN NULL; END;\n"
           "  END LOOP;\n"
           "END $vlols$;\n";
    for (const std::string& f : {put + "(text, text)", drop + "(text)"}) {
        sql += "REVOKE ALL ON FUNCTION " + f + " FROM PUBLIC;\n";
        sql += "ALTER FUNCTION " + f + " OWNER TO " + identifier(logins) + ";\n";
        sql += "GRANT EXECUTE ON FUNCTION " + f + " TO " + identifier(ownerRole) + ";\n";
    }
    return sql;
}

}  // namespace

std::string installSql(const std::string& modulePath, const std::string& schema, const std::string& clientRole,
                       const std::string& ownerRole, const std::string& readerRole, const std::string& loginsRole) {
    const std::string s = identifier(schema), role = identifier(clientRole), module = literal(modulePath);
    const std::string readerName =
        !readerRole.empty() ? readerRole : (ownerRole.empty() ? clientRole : ownerRole) + "_reader";
    const std::string reader = identifier(readerName);
    std::string sql;
    // Dropping what is not there yet is no news.
    sql += "SET LOCAL client_min_messages = warning;\n";
    sql += "CREATE SCHEMA IF NOT EXISTS " + s + ";\n";
    sql += "REVOKE ALL ON SCHEMA " + s + " FROM PUBLIC;\n";
    sql += "GRANT USAGE ON SCHEMA " + s + " TO " + role + ";\n";
    // The settings, where the procedures read the version of their tables
    // before they make the rest.
    sql += "CREATE TABLE IF NOT EXISTS " + s + ".LS_SETTING(NAME TEXT PRIMARY KEY, VALUE TEXT);\n";
    // The sessions of every client, whichever backend of whichever host
    // serves his later calls.
    sql += "CREATE TABLE IF NOT EXISTS " + s + ".LS_SESSION(TOKEN text PRIMARY KEY, USERID text NOT NULL,"
           " OPENED timestamptz NOT NULL DEFAULT now());\n";
    sql += "CREATE INDEX IF NOT EXISTS LS_SESSION_USER ON " + s + ".LS_SESSION(USERID);\n";
    // The role the search runs the client's statement as: it logs on to
    // nothing and reads only what the row rules show it.
    sql += "DO $vlols$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = " + literal(readerName) +
           ") THEN CREATE ROLE " + reader + " NOLOGIN; END IF; END $vlols$;\n";
    sql += "GRANT USAGE ON SCHEMA " + s + " TO " + reader + ";\n";
    sql += "INSERT INTO " + s + ".LS_SETTING VALUES ('SEARCHREADER', " + literal(readerName) +
           ") ON CONFLICT (NAME) DO UPDATE SET VALUE = EXCLUDED.VALUE;\n";
    // The ACL codes the search runs for, which the row rules read: the
    // module holds them while a search runs, where its statement cannot
    // change them.
    const std::string codes = s + ".vlols_read_codes()";
    sql += "CREATE OR REPLACE FUNCTION " + codes + " RETURNS bigint[] LANGUAGE C STABLE PARALLEL UNSAFE AS " + module +
           ", 'vlols_read_codes';\n";
    sql += "REVOKE ALL ON FUNCTION " + codes + " FROM PUBLIC;\n";
    sql += "GRANT EXECUTE ON FUNCTION " + codes + " TO " + reader + ";\n";
    if (!ownerRole.empty()) sql += "ALTER FUNCTION " + codes + " OWNER TO " + identifier(ownerRole) + ";\n";
    // Whether the search's user may read an item, which the row rules ask
    // of each row: with its caller's rights, as the codes.
    const std::string readable = s + ".vlols_readable(text)";
    sql += "CREATE OR REPLACE FUNCTION " + readable + " RETURNS boolean LANGUAGE C STABLE STRICT PARALLEL UNSAFE AS " +
           module + ", 'vlols_readable';\n";
    sql += "REVOKE ALL ON FUNCTION " + readable + " FROM PUBLIC;\n";
    sql += "GRANT EXECUTE ON FUNCTION " + readable + " TO " + reader + ";\n";
    if (!ownerRole.empty()) sql += "ALTER FUNCTION " + readable + " OWNER TO " + identifier(ownerRole) + ";\n";
    // The procedures run with the owner's rights and find only the
    // server's own tables and the catalogue, whatever the caller's path.
    // What their statements tell on the way (a table that is there
    // already) stays with them: the driver would hand it to the caller as
    // a warning of his call.
    const std::string definer = " LANGUAGE C SECURITY DEFINER SET search_path = " + s +
                                ", pg_catalog, pg_temp SET client_min_messages = warning AS " + module +
                                ", 'vlols_call';\n";
    for (const CallShape& shape : callShapes()) {
        const std::string name = s + "." + lower(shape.name);
        sql += "DROP PROCEDURE IF EXISTS " + name + ";\n";
        sql += "CREATE PROCEDURE " + name + "(" + parameterList(shape) + ")" + definer;
        sql += "REVOKE ALL ON PROCEDURE " + name + " FROM PUBLIC;\n";
        sql += "GRANT EXECUTE ON PROCEDURE " + name + " TO " + role + ";\n";
        if (!ownerRole.empty()) sql += "ALTER PROCEDURE " + name + " OWNER TO " + identifier(ownerRole) + ";\n";
    }
    const std::string setup = s + ".vlols_setup";
    sql += "CREATE OR REPLACE FUNCTION " + setup +
           "(admin text, rm_host text, rm_port integer, rm_user text, rm_password text,"
           " collection text DEFAULT 'VLO.DOCS', domains boolean DEFAULT false, text_search boolean DEFAULT true,"
           " idle_timeout integer DEFAULT 0) RETURNS void LANGUAGE C SECURITY DEFINER SET search_path = " +
           s + ", pg_catalog, pg_temp AS " + module + ", 'vlols_setup';\n";
    sql += "REVOKE ALL ON FUNCTION " + setup + " FROM PUBLIC;\n";
    const std::string settle = s + ".vlols_settle";
    sql += "CREATE OR REPLACE FUNCTION " + settle +
           "(OUT settled integer, OUT waiting integer) LANGUAGE C SECURITY DEFINER SET search_path = " + s +
           ", pg_catalog, pg_temp SET client_min_messages = warning AS " + module + ", 'vlols_settle';\n";
    sql += "REVOKE ALL ON FUNCTION " + settle + " FROM PUBLIC;\n";
    if (!ownerRole.empty()) {
        const std::string owner = identifier(ownerRole);
        sql += "ALTER FUNCTION " + setup + " OWNER TO " + owner + ";\n";
        sql += "ALTER FUNCTION " + settle + " OWNER TO " + owner + ";\n";
        sql += "ALTER TABLE " + s + ".LS_SESSION OWNER TO " + owner + ";\n";
        sql += "ALTER TABLE " + s + ".LS_SETTING OWNER TO " + owner + ";\n";
        sql += "ALTER SCHEMA " + s + " OWNER TO " + owner + ";\n";
    }
    if (!ownerRole.empty() && !loginsRole.empty()) sql += loginFunctions(s, clientRole, ownerRole, loginsRole);
    // The clients' role names the procedures without their schema, as the
    // connector calls them.
    sql += "DO $vlols$ BEGIN EXECUTE format('ALTER ROLE %I IN DATABASE %I SET search_path = %I, pg_catalog', " +
           literal(clientRole) + ", current_database(), " + literal(schema) + "); END $vlols$;\n";
    return sql;
}

std::string defaultModulePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&defaultModulePath), &info) == 0 || info.dli_fname == nullptr) return "";
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1) + "libvlolspg.so";
}

}  // namespace libserver::pg
