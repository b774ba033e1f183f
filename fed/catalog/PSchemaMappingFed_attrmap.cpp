// Attribute maps (FAFEDATTRMAP): a federated attribute to a native
// attribute, with the conversion exits between their values.
#include "PDirectStatementFed.h"
#include "PClsEnvFed.h"
#include "PSchemaMappingFed.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"
#include "PSqlText.h"

// Tells whether the federated attribute is mapped to any attribute of one native entity on one
// server. The joins tie the map row to both attribute tables, so a map whose federated attribute
// belongs to another entity is not counted.
int PSchemaMappingFed::usageFedAttribute(long attrId, long entityId, long server, long entityNlsId) {
    static const char* const COUNT =
        "Select count(FAFEDATTRMAP.fattrid) from FAFEDATTRMAP, FAFEDATTRIBUTE, FANATIVEENTITYATTR where  "
        "FAFEDATTRIBUTE.fentityid = ?  and FANATIVEENTITYATTR.serverid = ?  and FANATIVEENTITYATTR.entitynlsid "
        "= ?  and FAFEDATTRMAP.fattrid = FAFEDATTRIBUTE.fattrid  and FAFEDATTRMAP.entityattrid = "
        "FANATIVEENTITYATTR.entityattrid  and FAFEDATTRMAP.fattrid = ? ";
    // Keys go in the order of the markers in COUNT, not of the parameters: attrId comes last.
    return _countsAny(COUNT, {entityId, server, entityNlsId, attrId}, "PSchemaMappingFed::usageFedAttribute") ? 1 : 0;
}

void PSchemaMappingFed::listFedAttrMap(long attrId, long server, long entityNlsId) {
    // Renewed before the query runs, so no match leaves an empty list, never the ids of an earlier
    // call.
    _renewList(nativeAttrIdList);
    PDirectStatementFed s(*this, "PSchemaMappingFed::listFedAttrMap");
    s.prepare("Select FAFEDATTRMAP.entityattrid from FAFEDATTRMAP, FANATIVEENTITYATTR where  "
              "FAFEDATTRMAP.entityattrid = FANATIVEENTITYATTR.entityattrid and fattrid = ? and serverid = ? and "
              "entitynlsid = ?");
    // Slots 0 to 2 are left to the three keys. The result column has slot 3, which the loop reads
    // after each fetch.
    s.runKeyed({attrId, server, entityNlsId}, intParm, &intParm[3]);
    while (s.fetch()) nativeAttrIdList->addElement(TQAny(static_cast<long>(intParm[3])));
}

// Reads the exits and control of one map into the members. They are assigned only after a
// successful fetch, so a missing row leaves the previous values standing.
void PSchemaMappingFed::retrieveFedAttrMap(long attrId, long nativeId) {
    static const char* const FUNCTION = "PSchemaMappingFed::retrieveFedAttrMap";
    intParm[0] = static_cast<int32_t>(attrId);
    intParm[1] = static_cast<int32_t>(nativeId);
    intParm[4] = 0;
    for (char* buffer : textBuf) buffer[0] = '\0';
    PDirectStatementFed s(*this, FUNCTION);
    s.prepare("Select CPPTONATIVE, CPPFROMNATIVE, CTODLLNAME, CFROMDLLNAME, CONTROL from FAFEDATTRMAP where fattrid = "
              "? and entityattrid = ?");
    // Attribute ids go past the small-integer range.
    s.bindLong(1, &intParm[0]);
    s.bindLong(2, &intParm[1]);
    // Rows written elsewhere may hold null exits: they read as no exit.
    for (int i = 0; i < 4; ++i) s.columnText(i + 1, textBuf[i], &colInd[i]);
    // Slot 4 keeps the control clear of the keys in slots 0 and 1. It arrives as 32 bits and is
    // narrowed to short below.
    s.columnLong(5, &intParm[4]);
    s.execute();
    if (!s.fetch()) return;
    for (int i = 0; i < 4; ++i)
        if (colInd[i] == SQL_NULL_DATA) textBuf[i][0] = '\0';
    // Follows the select list: both exits first, then both library names. insertFedAttrMap takes
    // its arguments in another order, each exit with its own library.
    toNative = textBuf[0];
    fromNative = textBuf[1];
    toDLLName = textBuf[2];
    fromDLLName = textBuf[3];
    attrMapControl = static_cast<short>(intParm[4]);
}

// Writes one map row. All four texts are checked before the statement is built, so a refusal
// leaves the table untouched.
void PSchemaMappingFed::insertFedAttrMap(long attrId, long nativeId, TQString to, TQString toDLL, TQString from,
                                         TQString fromDLL, short control) {
    static const char* const FUNCTION = "PSchemaMappingFed::insertFedAttrMap";
    // The readers take these back into 255-byte buffers: a longer exit name
    // would be stored and never read again.
    _checkText(to, "CPPTONATIVE", FUNCTION);
    _checkText(from, "CPPFROMNATIVE", FUNCTION);
    _checkText(toDLL, "CTODLLNAME", FUNCTION);
    _checkText(fromDLL, "CFROMDLLNAME", FUNCTION);
    auto literal = [](const TQString& text) { return PSqlText::quoteLiteral(text, PSqlText::Kind::tabra); };
    // There is no column list, so values go by position: the exits are 7th and 8th, the library
    // names 11th and 12th, the control 15th. Moving one would shift the rest into wrong columns.
    _run(TQString("Insert into FAFEDATTRMAP Values ( ") + TQString(attrId) + ", " + TQString(nativeId) +
             ", '', '', '', '', " + literal(to) + ", " + literal(from) + ", '', '', " + literal(toDLL) + ", " +
             literal(fromDLL) + ", '', '', " + TQString(control) + ")",
         FUNCTION);
}

void PSchemaMappingFed::deleteFedAttrMapRow(long attrId, long nativeId) {
    _run(TQString("Delete from FAFEDATTRMAP where ") + " fattrid = " + TQString(attrId) + " and entityattrid = " +
             TQString(nativeId),
         "PSchemaMappingFed::deleteFedAttrMapRow");
}

// Both ids together identify a map; neither alone is enough. addFedAttrMap and deleteFedAttrMap
// decide by this answer.
int PSchemaMappingFed::checkFedAttrMap(long attrId, long nativeId) {
    return _hasRow(TQString("Select fattrid from FAFEDATTRMAP where ") + " fattrid = " + TQString(attrId) +
                       " and entityattrid = " + TQString(nativeId),
                   "PSchemaMappingFed::checkFedAttrMap");
}

int PSchemaMappingFed::usageFedAttribute() {
    return usageFedAttribute(fedAttrId, fedEntityId, serverId, nativeEntityNlsId);
}

// Resolves only the native entity. fedAttrId and serverId are used as they stand, so they must
// have been found before.
void PSchemaMappingFed::listFedAttrMap() {
    static const char* const FUNCTION = "PSchemaMappingFed::listFedAttrMap";
    if (nativeEntityName == "") vloRaiseFed(2412, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    // A nonzero id is kept without another lookup. Zero after the lookup means that no such word
    // is stored, and raises the same 2412 as an empty name.
    if (nativeEntityNlsId == 0) nativeEntityNlsId = checkNLSWord(3, nativeEntityName, "ENU");
    if (nativeEntityNlsId == 0) vloRaiseFed(2412, {SCHEMA_MAPPING_FILE_FED, FUNCTION, __LINE__});
    listFedAttrMap(fedAttrId, serverId, nativeEntityNlsId);
}

void PSchemaMappingFed::retrieveFedAttrMap() { retrieveFedAttrMap(fedAttrId, nativeAttrId); }

// Adding a map that exists does nothing: the stored row keeps its exits and control even when the
// members differ. Check and insert are separate statements, so they count on no other writer
// coming between them.
void PSchemaMappingFed::addFedAttrMap() {
    if (checkFedAttrMap(fedAttrId, nativeAttrId) != 0) return;
    insertFedAttrMap(fedAttrId, nativeAttrId, toNative, toDLLName, fromNative, fromDLLName, attrMapControl);
}

// A pair that is not stored is passed over without an error. Only the map row goes; both
// attributes stay.
void PSchemaMappingFed::deleteFedAttrMap() {
    if (checkFedAttrMap(fedAttrId, nativeAttrId) == 1) deleteFedAttrMapRow(fedAttrId, nativeAttrId);
}
