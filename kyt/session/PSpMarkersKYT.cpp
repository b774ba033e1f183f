#include "PSpMarkersKYT.h"

#include "KYTConnection.h"
#include "KYTStatement.h"
#include "PDBCallSpecKYT.h"

void PSpMarkersKYT::bindRestAsNull(KYT::Statement& statement, KYT::Connection& connection, const char* procedure,
                                   unsigned int lastBound) {
    if (connection.getDBType() != KYT::DB_ORACLE) return;
    const KYT::StatementCallSpec* spec =
        PDBCallSpecKYT::getInstance()->getStatementCallSpec(KYT::DB_ORACLE, procedure);
    if (spec == nullptr) return;
    const unsigned int declared = static_cast<unsigned int>(spec->getParamCount());
    for (unsigned int marker = lastBound + 1; marker <= declared; ++marker) statement.setNull(marker);
}
