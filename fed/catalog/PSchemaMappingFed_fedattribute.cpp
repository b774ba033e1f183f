// Federated attributes (FAFEDATTRIBUTE).
#include <tuple>

#include "PDirectStatementFed.h"
#include "PClsEnvFed.h"
#include "PSchemaMappingFed.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"

// Keeps the rows of FAFEDATTRIBUTE and ties each attribute to its name word in FANLSWORD. The
// overloads with an id or values work straight on the table, while those without arguments take
// their input from the object's fedAttr and fedEntityId fields and leave their results there. An
// add therefore needs fedEntityId and the name set first, and a retrieve needs fedAttrId. An id of
// 0 stands for "none" throughout, both as input and as the answer of the lookups.
int PSchemaMappingFed::lockFedAttributeTable(short mode) { return _lock("FAFEDATTRIBUTE", mode); }

void PSchemaMappingFed::listFedAttribute(long entityId) {
    _renewList(fedAttrIdList);
    PDirectStatementFed s(*this, "PSchemaMappingFed::listFedAttribute");
    s.prepare("Select fattrid from FAFEDATTRIBUTE where fentityid = ?");
    // The fetched id lands in intParm[1] and the next fetch overwrites it, so the loop copies each
    // id into the list before going on. An entity without attributes leaves the renewed list
    // empty.
    s.runKeyed({entityId}, intParm, &intParm[1]);
    while (s.fetch()) fedAttrIdList->addElement(TQAny(static_cast<long>(intParm[1])));
}

void PSchemaMappingFed::retrieveFedAttribute(long attrId) {
    static const char* const FUNCTION = "PSchemaMappingFed::retrieveFedAttribute";
    intParm[0] = static_cast<int32_t>(attrId);
    // The columns are bound to locals of fixed width that start at zero, then copied into the
    // fields. When no row matches, the copy sets the fields to 0, the id included, so a former
    // attribute's numbers do not linger.
    int32_t id = 0, nlsId = 0, entityId = 0, min = 0, max = 0;
    int16_t type = 0, size = 0, precision = 0, control = 0, scale = 0;
    PDirectStatementFed s(*this, FUNCTION);
    s.prepare("Select fattrid, namenlsid, fentityid, datatype, length, precision, min, max, control, scale FROM "
              "FAFEDATTRIBUTE where fattrid = ?");
    s.bindLong(1, &intParm[0]);
    s.columns(1, colInd, &id, &nlsId, &entityId, &type, &size, &precision, &min, &max, &control, &scale);
    s.execute();
    const bool found = s.fetch();
    std::tie(fedAttrId, fedAttrNlsId, fedEntityId, fedAttrMin, fedAttrMax) = std::tuple(id, nlsId, entityId, min, max);
    std::tie(fedAttrType, fedAttrSize, fedAttrPrecision, fedAttrControl, fedAttrScale) =
        std::tuple(type, size, precision, control, scale);
    // Index 3 is the indicator of datatype, the fourth column selected. Without a row or a
    // datatype there is no type code to take apart.
    if (!found || colInd[3] == SQL_NULL_DATA) return;
    // The definition writers fold a character type's string type into it.
    if (fedAttrType >= 100 && fedAttrType <= 199) {
        // The remainder is the string type and the hundreds give the type: a stored 137 becomes
        // type 1 with string type 37. The remainder must be taken before fedAttrType is
        // overwritten.
        fedAttrStringType = static_cast<short>(fedAttrType % 100);
        fedAttrType = 1;
    } else if (fedAttrType >= 200 && fedAttrType <= 299) {
        // The same split for the 200s: 205 becomes type 2 with string type 5. Native attributes
        // differ, as their string type keeps the whole code.
        fedAttrStringType = static_cast<short>(fedAttrType % 100);
        fedAttrType = 2;
    }
}

void PSchemaMappingFed::insertFedAttribute(long attrId, long nameNlsId, long entityId, long type, long size,
                                           long precision, long min, long max, long control, long scale) {
    // The statement names no columns, so the values must follow the table's own column order. The
    // eleventh column is set to null.
    _run(TQString("Insert into FAFEDATTRIBUTE Values ( ") + TQString(attrId) + ", " + TQString(nameNlsId) + ", " +
             TQString(entityId) + ", " + TQString(type) + ", " + TQString(size) + ", " + TQString(precision) + ", " +
             TQString(min) + ", " + TQString(max) + ", " + TQString(control) + ", " + TQString(scale) + ", null" +
             ")",
         "PSchemaMappingFed::insertFedAttribute");
}

void PSchemaMappingFed::deleteFedAttribute(long attrId) {
    _run(TQString("Delete from FAFEDATTRIBUTE where ") + " fattrid = " + TQString(attrId),
         "PSchemaMappingFed::deleteFedAttribute");
}

long PSchemaMappingFed::checkFedAttribute(long nameNlsId, long entityId) {
    // A name word and an entity together identify an attribute; addFedAttribute takes 0 to mean
    // that the pair has no row yet.
    return _singleValue(TQString("Select fattrid from FAFEDATTRIBUTE where ") + " namenlsid = " +
                            TQString(nameNlsId) + " and fentityid = " + TQString(entityId),
                        "PSchemaMappingFed::checkFedAttribute");
}

int PSchemaMappingFed::hasFedAttrMap(long attrId) {
    return _hasRow(TQString("Select entityattrid from FAFEDATTRMAP where ") + " fattrid = " + TQString(attrId),
                   "PSchemaMappingFed::hasFedAttrMap");
}

void PSchemaMappingFed::listFedAttribute() { listFedAttribute(fedEntityId); }

void PSchemaMappingFed::retrieveFedAttribute() {
    static const char* const FUNCTION = "PSchemaMappingFed::retrieveFedAttribute";
    if (fedAttrId == 0) vloRaiseFed(2413, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    // The row has to be read before the name, because it supplies the fedAttrNlsId that the type-2
    // word lookup uses.
    retrieveFedAttribute(fedAttrId);
    retrieveNLSNameDesc(fedAttrNlsId, 2, "ENU", fedAttrName, fedAttrDesc);
}

void PSchemaMappingFed::addFedAttribute() {
    static const char* const FUNCTION = "PSchemaMappingFed::addFedAttribute";
    if (fedAttrName == "") vloRaiseFed(2413, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    // The name is looked up among the words already used by this entity's attributes, so an equal
    // name in another entity does not lend its word. If nothing is found, a new word with the
    // description is written under a fresh id.
    fedAttrNlsId = checkFedAttrName(2, fedAttrName, "ENU", fedEntityId);
    if (fedAttrNlsId == 0) {
        fedAttrNlsId = getNextId("FANLSWORD", "NLSID");
        insertNLSWord(fedAttrNlsId, 2, fedAttrName, fedAttrDesc, "ENU");
    }
    fedAttrId = checkFedAttribute(fedAttrNlsId, fedEntityId);
    // An attribute that already exists is left as stored, and the caller gets its id in fedAttrId.
    // The sizes and limits set in the fields are not written to it.
    if (fedAttrId != 0) return;
    fedAttrId = getNextId("FAFEDATTRIBUTE", "FATTRID");
    insertFedAttribute(fedAttrId, fedAttrNlsId, fedEntityId, fedAttrType, fedAttrSize, fedAttrPrecision, fedAttrMin,
                       fedAttrMax, fedAttrControl, fedAttrScale);
}

void PSchemaMappingFed::deleteFedAttributeIfUnused() {
    // A row in FAFEDATTRMAP still refers to the attribute by its id, so a mapped attribute stays.
    // The name word is not removed here.
    if (hasFedAttrMap(fedAttrId) == 0) deleteFedAttribute(fedAttrId);
}
