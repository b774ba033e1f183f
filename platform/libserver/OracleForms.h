#pragma once
// The Oracle kind's side of the calls (OracleForms.cpp).
#include <string>

#include "LibraryServer.h"

namespace libserver {

// After a procedure answered a call of the Oracle client: the totals of the
// calls with the extra parameter, and the result sets past the cursors kept
// for KYTGETITEM2.
void answerOracleForm(const std::string& name, Call& call);
// A session's kept pages go with its logoff.
void forgetOracleState(const std::string& token);
// KYTGETITEM2 and the Oracle text-index procedures.
void addOracleForms();
// TO_DATE and TO_TIMESTAMP on a connection, for the searches of the
// Oracle client.
void addOracleFunctions(Connection& db);
// The name the Oracle kind lists the text index of `column` of a component
// type under: short, as the client keeps index names ("LSTX_<type>_<n>").
std::string oracleTextIndexName(long compTypeId, const std::string& column);
// Registers a procedure that takes none of the common parameters.
void serveWithoutCommons(const std::string& name, tabracli::ProcedureHandler handler);

}  // namespace libserver
