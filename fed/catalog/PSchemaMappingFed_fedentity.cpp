// Federated entities (FAFEDENTITY) and the server-type lookups.
#include "PDirectStatementFed.h"
#include "PClsEnvFed.h"
#include "PSchemaMappingFed.h"

// Keeps the rows of FAFEDENTITY and finds the description of a server's type by joining FASERVERS
// with FASERVERTYPES. An entity is reached in two steps: its name gives a word id in FANLSWORD,
// and the word id gives the entity id. The methods without arguments run these steps on the
// object's fields and raise 2411 when one fails, whereas the overloads with arguments do a single
// table operation. A lookup answers 0 where there is no entity.
long PSchemaMappingFed::retrieveServerTypeNlsId(long serverId) {
    return _singleValue(TQString("Select sdescnlsid from FASERVERS, FASERVERTYPES where ") +
                            " FASERVERS.type = FASERVERTYPES.servertype " + " and serverid = " + TQString(serverId),
                        "PSchemaMappingFed::retrieveServerTypeNlsId");
}

TQString PSchemaMappingFed::retrieveServerTypeName(long serverId) {
    static const char* const FUNCTION = "PSchemaMappingFed::retrieveServerTypeName";
    intParm[0] = static_cast<int32_t>(serverId);
    PDirectStatementFed s(*this, FUNCTION);
    // The inner select finds the word id of the server type's description, and the outer one reads
    // its English text among the type-8 words. This takes one statement where
    // retrieveTextFedEntity uses two calls for the same name.
    s.prepare((TQString("SELECT name FROM FANLSWORD WHERE type = ") + TQString(8L) +
               " AND languagecode = 'ENU' AND nlsid in (SELECT sdescnlsid FROM FASERVERS, FASERVERTYPES WHERE "
               "FASERVERS.TYPE = FASERVERTYPES.servertype and serverid = ?)"));
    // The parameter is bound by address, so intParm[0] must hold the server id until the statement
    // has run.
    s.bindLong(1, &intParm[0]);
    s.columnText(1, textBuf[0]);
    s.execute();
    // A server or type without a description has none to give.
    if (!s.fetch()) return TQString();
    return TQString(textBuf[0]);
}

int PSchemaMappingFed::lockFedEntityTable(short mode) { return _lock("FAFEDENTITY", mode); }

void PSchemaMappingFed::retrieveFedEntity(long id) {
    static const char* const FUNCTION = "PSchemaMappingFed::retrieveFedEntity";
    intParm[0] = static_cast<int32_t>(id);
    int32_t nameNlsId = 0;
    int16_t type = 0, control = 0;
    PDirectStatementFed s(*this, FUNCTION);
    s.prepare("Select namenlsid, type, control from FAFEDENTITY where fentityid = ?");
    s.bindLong(1, &intParm[0]);
    s.columns(1, nullptr, &nameNlsId, &type, &control);
    s.execute();
    // A missing entity yields zeros in the three fields rather than an error. fedEntityId is not
    // touched, so callers who need to know that the entity exists check the id beforehand.
    if (!s.fetch()) nameNlsId = type = control = 0;
    fedEntityNlsId = nameNlsId;
    fedEntityType = type;
    fedEntityControl = control;
}

void PSchemaMappingFed::insertFedEntity(long id, long nameNlsId, short type, short control) {
    // Values go in by position: id, name word, type, control. A change to the table's column order
    // has to be repeated here.
    _run(TQString("Insert into FAFEDENTITY Values ( ") + TQString(id) + ", " + TQString(nameNlsId) + ", " +
             TQString(type) + ", " + TQString(control) + ")",
         "PSchemaMappingFed::insertFedEntity");
}

void PSchemaMappingFed::deleteFedEntity(long id) {
    _run(TQString("Delete from FAFEDENTITY where ") + " fentityid = " + TQString(id),
         "PSchemaMappingFed::deleteFedEntity");
}

long PSchemaMappingFed::checkFedEntity(long nameNlsId) {
    PDirectStatementFed s(*this, "PSchemaMappingFed::checkFedEntity");
    s.prepare("Select fentityid from FAFEDENTITY where namenlsid = ?");
    // The id is fetched whole: entity ids go past 32767.
    s.runKeyed({nameNlsId}, intParm, &intParm[5]);
    if (!s.fetch()) return 0;
    // Anything below 1 is reported as 0, so callers have one value to test for "not found". An id
    // such as 40000 comes back intact.
    return intParm[5] >= 1 ? intParm[5] : 0;
}

int PSchemaMappingFed::hasFedAttributes(long id) {
    // Looks for attributes that still name this entity as their owner; deleteFedEntityIfUnused
    // depends on the answer.
    return _hasRow(TQString("Select fattrid from FAFEDATTRIBUTE where ") + " fentityid = " + TQString(id),
                   "PSchemaMappingFed::hasFedAttributes");
}

void PSchemaMappingFed::retrieveFedEntity() {
    static const char* const FUNCTION = "PSchemaMappingFed::retrieveFedEntity";
    if (fedEntityName == "") vloRaiseFed(2411, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    // Ids already set in the fields are taken as they are and save a lookup, so a caller moving on
    // to another name must zero fedEntityNlsId and fedEntityId first. The name must be given even
    // when both ids are known.
    if (fedEntityNlsId == 0) fedEntityNlsId = checkNLSWord(1, fedEntityName, "ENU");
    if (fedEntityNlsId == 0) vloRaiseFed(2411, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    if (fedEntityId == 0) fedEntityId = checkFedEntity(fedEntityNlsId);
    if (fedEntityId == 0) vloRaiseFed(2411, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    // This call also replaces fedEntityNlsId with the word id stored in the row.
    retrieveFedEntity(fedEntityId);
    // The server is required before its id is used to look up the type name.
    _requireServer(false, FUNCTION);
    serverType = retrieveServerTypeName(serverId);
}

// Word type 1 marks an ordinary entity's name; addTextFedEntity shares the same helper with 14.
void PSchemaMappingFed::addFedEntity() { _addFedEntity(1, "PSchemaMappingFed::addFedEntity"); }

void PSchemaMappingFed::deleteFedEntityIfUnused() {
    // Attributes refer to the entity by id, so the row goes only once none are left. Otherwise the
    // call does nothing and reports nothing.
    if (hasFedAttributes(fedEntityId) == 0) deleteFedEntity(fedEntityId);
}
