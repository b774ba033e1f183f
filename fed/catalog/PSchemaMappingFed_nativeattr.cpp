// Native entity attributes (FANATIVEENTITYATTR): the attributes of member
// servers' entities that federated attributes map to.
#include <tuple>

#include "PDirectStatementFed.h"
#include "PClsEnvFed.h"
#include "PSchemaMappingFed.h"

// Keeps the rows of FANATIVEENTITYATTR, each of which describes one attribute of an entity on a
// member server. Names are not stored in the row but as word ids: type 3 for the entity, type 4
// for the attribute and its optional qualifier. The methods without arguments turn names into ids
// and back around the plain row operations, using the nativeAttr and nativeEntity fields and
// serverId as their shared state. The string type of a text attribute is stored in the type
// column, so adding and retrieving have to agree on that code.
int PSchemaMappingFed::lockNativeEntityAttrTable(short mode) { return _lock("FANATIVEENTITYATTR", mode); }

void PSchemaMappingFed::retrieveNativeEntityAttr(long id) {
    static const char* const FUNCTION = "PSchemaMappingFed::retrieveNativeEntityAttr";
    intParm[0] = static_cast<int32_t>(id);
    int32_t attrId = 0, entityNls = 0, attrNls = 0, server = 0, size = 0, scale = 0, precision = 0, lower = 0,
            upper = 0, qualNls = 0;
    int16_t type = 0, control = 0;
    PDirectStatementFed s(*this, FUNCTION);
    s.prepare("Select entityattrid, entitynlsid, attrnlsid, serverid, datatype,  length, scale, precision, lowerlimit, "
              "upperlimit, control, qualnlsid  from FANATIVEENTITYATTR where entityattrid = ?");
    s.bindLong(1, &intParm[0]);
    // The variables are bound by position and must stand in the order of the select list, where
    // length and scale come before precision.
    s.columns(1, nullptr, &attrId, &entityNls, &attrNls, &server, &type, &size, &scale, &precision, &lower, &upper,
              &control, &qualNls);
    s.execute();
    const bool found = s.fetch();
    // serverId is overwritten too, so after this call the object points at the server that owns
    // the attribute. When no row matches, these fields become 0.
    std::tie(nativeAttrId, nativeEntityNlsId, nativeAttrNlsId, serverId, nativeAttrQualNlsId) =
        std::tuple(attrId, entityNls, attrNls, server, qualNls);
    std::tie(nativeAttrSize, nativeAttrScale, nativeAttrPrecision, nativeAttrMin, nativeAttrMax, nativeAttrControl) =
        std::tuple(size, scale, precision, lower, upper, control);
    // A stored string type tells the type: 200 and up a type-2 text, 100
    // to 199 a type-1 text; the string type keeps the whole code.
    if (!found || type < 100) {
        // A plain type is below 100 and has no string type. The case without a row ends here as
        // well, with type 0.
        nativeAttrType = type;
        nativeAttrStringType = 0;
    } else {
        // A stored 150 gives type 1 and string type 150, and a stored 205 gives type 2 and string
        // type 205. Keeping the whole code lets addNativeEntityAttr write it back unchanged.
        nativeAttrType = type >= 200 ? 2 : 1;
        nativeAttrStringType = type;
    }
}

void PSchemaMappingFed::insertNativeEntityAttr(long id, long entityNlsId, long attrNlsId, long server, short type,
                                               long size, long scale, long precision, long min, long max,
                                               short control, long qualNlsId) {
    // The values match the table's columns by position. Scale precedes precision here, the reverse
    // of what insertFedAttribute does with its own table.
    _run(TQString("Insert into FANATIVEENTITYATTR Values ( ") + TQString(id) + ", " + TQString(entityNlsId) + ", " +
             TQString(attrNlsId) + ", " + TQString(server) + ", " + TQString(type) + ", " + TQString(size) + ", " +
             TQString(scale) + ", " + TQString(precision) + ", " + TQString(min) + ", " + TQString(max) + ", " +
             TQString(control) + ", " + TQString(qualNlsId) + ")",
         "PSchemaMappingFed::insertNativeEntityAttr");
}

void PSchemaMappingFed::deleteNativeEntityAttrRow(long id) {
    _run(TQString("Delete from FANATIVEENTITYATTR where ") + " entityattrid = " + TQString(id),
         "PSchemaMappingFed::deleteNativeEntityAttrRow");
}

long PSchemaMappingFed::checkNativeEntityAttr(long entityNlsId, long attrNlsId, long server) {
    // The same attribute name may occur in several entities and on several servers, so it takes
    // the three ids together to find a row.
    return _singleValue(TQString("Select entityattrid from FANATIVEENTITYATTR where ") + " entitynlsid = " +
                            TQString(entityNlsId) + " and attrnlsid = " + TQString(attrNlsId) + " and serverid = " +
                            TQString(server),
                        "PSchemaMappingFed::checkNativeEntityAttr");
}

int PSchemaMappingFed::checkFedAttrMapByNativeAttr(long id) {
    // Tells whether a federated attribute is still mapped to this native one.
    return _hasRow(TQString("Select fattrid from FAFEDATTRMAP where ") + "entityattrid = " + TQString(id),
                   "PSchemaMappingFed::checkFedAttrMapByNativeAttr");
}

void PSchemaMappingFed::retrieveNativeEntityAttr() {
    static const char* const FUNCTION = "PSchemaMappingFed::retrieveNativeEntityAttr";
    if (nativeAttrId == 0) vloRaiseFed(2413, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    retrieveNativeEntityAttr(nativeAttrId);
    // The word ids come from the row just read, so the names can be fetched only after it.
    nativeAttrName = retrieveNLSWord(nativeAttrNlsId, 4, "ENU");
    nativeEntityName = retrieveNLSWord(nativeEntityNlsId, 3, "ENU");
    // The qualifier is optional, and addNativeEntityAttr stores 0 for an attribute that has none,
    // so there is no word to look up in that case.
    if (nativeAttrQualNlsId != 0) nativeAttrQualName = retrieveNLSWord(nativeAttrQualNlsId, 4, "ENU");
}

void PSchemaMappingFed::addNativeEntityAttr() {
    static const char* const FUNCTION = "PSchemaMappingFed::addNativeEntityAttr";
    _requireServer(false, FUNCTION);
    if (nativeEntityName == "") vloRaiseFed(2412, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    // An entity word id set beforehand is used as it is; the name is turned into an id only when
    // the field is 0.
    if (nativeEntityNlsId == 0) _wordId(nativeEntityNlsId, 3, nativeEntityName, "");
    if (nativeAttrName == "") vloRaiseFed(2413, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    // The attribute name gets a new type-4 word on each call, without a search for an equal one.
    // The id is drawn first because both the word and the attribute row carry it.
    nativeAttrNlsId = getNextId("FANLSWORD", "NLSID");
    insertNLSWord(nativeAttrNlsId, 4, nativeAttrName, "", "ENU");
    if (nativeAttrQualName != "") {
        nativeAttrQualNlsId = getNextId("FANLSWORD", "NLSID");
        // The qualifier's word carries its own text as description, whereas the attribute's word
        // has an empty one.
        insertNLSWord(nativeAttrQualNlsId, 4, nativeAttrQualName, nativeAttrQualName, "ENU");
    } else {
        // Clears the id a previous attribute may have left, so the new row does not point at that
        // one's qualifier.
        nativeAttrQualNlsId = 0;
    }
    nativeAttrId = checkNativeEntityAttr(nativeEntityNlsId, nativeAttrNlsId, serverId);
    if (nativeAttrId != 0) return;
    nativeAttrId = getNextId("FANATIVEENTITYATTR", "ENTITYATTRID");
    // Folds the string type into the type column, which is the only place the row has for it. With
    // type 1 and string type 150, the row stores 150 and a later retrieve yields 1 and 150 again.
    // nativeAttrType itself holds the full code from here on.
    if (nativeAttrStringType > 99) nativeAttrType = nativeAttrStringType;
    insertNativeEntityAttr(nativeAttrId, nativeEntityNlsId, nativeAttrNlsId, serverId, nativeAttrType, nativeAttrSize,
                           nativeAttrScale, nativeAttrPrecision, nativeAttrMin, nativeAttrMax, nativeAttrControl,
                           nativeAttrQualNlsId);
}

void PSchemaMappingFed::deleteNativeEntityAttr() {
    static const char* const FUNCTION = "PSchemaMappingFed::deleteNativeEntityAttr";
    if (nativeAttrId == 0) vloRaiseFed(2413, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    // The row is kept without notice while a federated attribute maps to it, so maps have to be
    // deleted first. The name words are not removed here.
    if (checkFedAttrMapByNativeAttr(nativeAttrId) == 0) deleteNativeEntityAttrRow(nativeAttrId);
}
