// The server types of the catalogue (FASERVERTYPES with a description word
// of type 13) and the administrator check of the writing operations.
#include <cstdio>
#include <memory>

#include "PCatalogSqlFed.h"
#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreAdminFed.h"
#include "TQErrorLogMgmtFed.h"
#include "TQServerInventoryMgmtFed.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQServerTypeDefFed.h"
#include "TQUserMgmtFed.h"
#include "appendNumber.h"
#include "tqDatastore.h"

namespace {

long numberAt(TQDDO& row, short item) {
    const TQAny v = row.getData(item);
    return v.typeCode() == 0 ? 0 : static_cast<long>(v);
}

TQString textAt(TQDDO& row, short item) {
    const TQAny v = row.getData(item);
    return v.typeCode() == 0 ? TQString() : anyToString(v);
}

// 2414 for a type name the table does not hold.
void checkServerType(PCatalogSqlFed& sql, const TQString& typeName, const char* function) {
    const long rows = sql.number(TQString("SELECT COUNT(*) FROM FASERVERTYPES WHERE DATASTTYPE = ") +
                                 PCatalogSqlFed::literal(typeName));
    if (rows != 0) return;
    std::fputs("server type not found\n", stdout);
    std::fflush(stdout);
    vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2414), 2414, PThrowSite{function});
}

TQString blankIfEmpty(const TQString& text) { return text.length() == 0 ? TQString(" ") : text; }

}  // namespace

// The library server's privilege set of the connected user decides, through
// the user management this object hands out: a set changed since the logon
// counts at once.
void TQDatastoreAdminFed::adminOnly() {
    if (_userMgmt == nullptr) _userMgmt = new TQUserMgmtFed(getDatastore());
    if (_userMgmt->isAdminUser(getDatastore()->userName()) == 0)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2402), 2402,
                               PThrowSite{"TQDatastoreAdminFed::adminOnly"});
}

TQString* TQDatastoreAdminFed::listServerTypeNames(long& count) {
    PCatalogSqlFed sql(getDatastore(), "TQDatastoreAdminFed::listServerTypeNames");
    const std::vector<TQString> names = sql.texts("SELECT DATASTTYPE FROM FASERVERTYPES ORDER BY SERVERTYPE");
    sql.commit();
    count = static_cast<long>(names.size());
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    return out;
}

TQServerTypeDefFed* TQDatastoreAdminFed::getServerType(const char* typeName) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::getServerType";
    const TQString name = typeName != nullptr ? typeName : "";
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    checkServerType(sql, name, FUNCTION);
    std::unique_ptr<TQServerTypeDefFed> def;
    long nlsId = 0;
    sql.rows(TQString("SELECT SERVERTYPE, SDESCNLSID, DATASTTYPE, JAVACLASS, GUICLASS, CPPCLASS, AXCLASS FROM "
                      "FASERVERTYPES WHERE DATASTTYPE = ") +
                 PCatalogSqlFed::literal(name),
             [&](TQDDO& row) {
                 if (def != nullptr) return;
                 def = std::make_unique<TQServerTypeDefFed>(getDatastore());
                 def->setServerType(static_cast<int>(numberAt(row, 1)));
                 nlsId = numberAt(row, 2);
                 def->setDatasttype(textAt(row, 3));
                 def->setJavaClass(textAt(row, 4));
                 def->setGuiClass(textAt(row, 5));
                 def->setCppClass(textAt(row, 6));
                 def->setAXClass(textAt(row, 7));
             });
    if (def != nullptr) {
        // The word in the object's own language when there is one, else
        // whichever language the catalogue holds.
        def->setDescription(sql.text(TQString("SELECT NAME FROM FANLSWORD WHERE TYPE = 13 AND NLSID = ") +
                                     TQString(nlsId) + " ORDER BY CASE WHEN LANGUAGECODE = " +
                                     PCatalogSqlFed::literal(_defLanguage) + " THEN 0 ELSE 1 END, LANGUAGECODE"));
    }
    sql.commit();
    return def.release();
}

void TQDatastoreAdminFed::addServerType(TQServerTypeDefFed* def) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::addServerType";
    adminOnly();
    if (def == nullptr) throwUsageError(303, FUNCTION);
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    // Literals are quoted from copies: the caller's definition keeps its texts.
    sql.inTransaction({"FANLSWORD", "FASERVERTYPES"}, [&] {
        const long nlsId = sql.maxValue("NLSID", "FANLSWORD") + 1;
        sql.run(TQString("INSERT INTO FANLSWORD VALUES (13, ") + TQString(nlsId) + ", " +
                PCatalogSqlFed::literal(blankIfEmpty(def->getDescription())) + ", '', " +
                PCatalogSqlFed::literal(_defLanguage) + ")");
        // The first type of an empty table is 1, not MAX + 1 of no rows.
        const long type = sql.maxValue("SERVERTYPE", "FASERVERTYPES") + 1;
        sql.run(TQString("INSERT INTO FASERVERTYPES VALUES (") + TQString(type) + ", " + TQString(nlsId) + ", " +
                PCatalogSqlFed::literal(def->getDatasttype()) + ", " + PCatalogSqlFed::literal(def->getJavaClass()) +
                ", " + PCatalogSqlFed::literal(def->getGuiClass()) + ", " + PCatalogSqlFed::literal(def->getCppClass()) +
                ", " + PCatalogSqlFed::literal(def->getAXClass()) + ")");
    });
}

void TQDatastoreAdminFed::removeServerType(const char* typeName) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::removeServerType";
    adminOnly();
    const TQString name = typeName != nullptr ? typeName : "";
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    sql.inTransaction({"FASERVERTYPES"}, [&] {
        checkServerType(sql, name, FUNCTION);
        sql.run(TQString("DELETE FROM FASERVERTYPES WHERE DATASTTYPE = ") + PCatalogSqlFed::literal(name));
    });
}

void TQDatastoreAdminFed::updateServerType(TQServerTypeDefFed* def) {
    static const char* const FUNCTION = "TQDatastoreAdminFed::updateServerType";
    adminOnly();
    if (def == nullptr) throwUsageError(303, FUNCTION);
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    const TQString name = PCatalogSqlFed::literal(def->getDatasttype());
    sql.inTransaction({"FANLSWORD", "FASERVERTYPES"}, [&] {
        checkServerType(sql, def->getDatasttype(), FUNCTION);
        sql.run(TQString("UPDATE FANLSWORD SET NAME = ") + PCatalogSqlFed::literal(def->getDescription()) +
                " WHERE LANGUAGECODE = " + PCatalogSqlFed::literal(_defLanguage) +
                " AND TYPE = 13 AND NLSID = (SELECT SDESCNLSID FROM FASERVERTYPES WHERE DATASTTYPE = " + name + ")");
        sql.run(TQString("UPDATE FASERVERTYPES SET JAVACLASS = ") + PCatalogSqlFed::literal(def->getJavaClass()) +
                ", GUICLASS = " + PCatalogSqlFed::literal(def->getGuiClass()) +
                ", CPPCLASS = " + PCatalogSqlFed::literal(def->getCppClass()) +
                ", AXCLASS = " + PCatalogSqlFed::literal(def->getAXClass()) + " WHERE DATASTTYPE = " + name);
    });
}

TQErrorLogMgmtFed* TQDatastoreAdminFed::logManagement() {
    adminOnly();
    return new TQErrorLogMgmtFed(getDatastore(), 0);
}

TQServerInventoryMgmtFed* TQDatastoreAdminFed::inventoryManagement() {
    adminOnly();
    return new TQServerInventoryMgmtFed(getDatastore(), 0);
}
