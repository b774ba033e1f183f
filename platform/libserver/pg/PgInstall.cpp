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

}  // namespace

std::string installSql(const std::string& modulePath, const std::string& schema, const std::string& clientRole,
                       const std::string& ownerRole) {
    const std::string s = identifier(schema), role = identifier(clientRole), module = literal(modulePath);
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
