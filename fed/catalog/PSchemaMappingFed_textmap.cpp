// Text native entities (FATEXTNATIVEENT: a text index of a member server)
// and text maps (FATEXTMAP), with the name lookups of an association.
#include "PSchemaMappingFed.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "PSqlText.h"

namespace {

// A text index as a literal of the catalogue's SQL.
TQString literal(const TQString& text) { return PSqlText::quoteLiteral(text, PSqlText::Kind::tabra); }

}  // namespace

int PSchemaMappingFed::lockTextNativeEntityTable(short mode) { return _lock("FATEXTNATIVEENT", mode); }

int PSchemaMappingFed::lockTextMapTable(short mode) { return _lock("FATEXTMAP", mode); }

void PSchemaMappingFed::retrieveTextNativeEntity(long server, TQString textIndex) {
    // The id is meant to come from the first column of the "Select *" row, where
    // insertTextNativeEntity puts it, so the table's column order matters here.
    _firstValue(TQString("Select * from FATEXTNATIVEENT where ") + " serverid = " + TQString(server) +
                    " and textindex = " + literal(textIndex),
                "PSchemaMappingFed::retrieveTextNativeEntity", textNativeEntityId, 0);
}

void PSchemaMappingFed::insertTextNativeEntity(long id, long server, TQString textIndex) {
    static const char* const FUNCTION = "PSchemaMappingFed::insertTextNativeEntity";
    _checkText(textIndex, "TEXTINDEX", FUNCTION);
    // Values go in by position: id, server, index name. The name is checked before it is quoted
    // into the statement.
    _run(TQString("Insert into FATEXTNATIVEENT Values ( ") + TQString(id) + ", " + TQString(server) + ", " +
             literal(textIndex) + ")",
         FUNCTION);
}

long PSchemaMappingFed::checkTextNativeEntity(long server, TQString textIndex) {
    // The same index name can exist on several servers, so the server is part of the key.
    // addTextEntity reads 0 as "not stored yet".
    return _singleValue(TQString("Select txtnatentid from FATEXTNATIVEENT where ") + " serverid = " +
                            TQString(server) + " and textindex = " + literal(textIndex),
                        "PSchemaMappingFed::checkTextNativeEntity");
}

// Confirms that an id still has a row, which deleteTextEntity wants to know before it deletes.
int PSchemaMappingFed::checkTextNativeEntityId(long id) {
    return _hasRow(TQString("Select txtnatentid from FATEXTNATIVEENT where ") + "txtnatentid = " + TQString(id),
                   "PSchemaMappingFed::checkTextNativeEntityId");
}

void PSchemaMappingFed::deleteTextNativeEntity(long id) {
    _run(TQString("Delete from FATEXTNATIVEENT where ") + " txtnatentid = " + TQString(id),
         "PSchemaMappingFed::deleteTextNativeEntity");
}

int PSchemaMappingFed::checkTextMapOfIndex(long entityId, long server, TQString textIndex) {
    // Starts from the index's name rather than its id: the join through txtnatentid finds the
    // index on the server, and the map row must then link it to the entity.
    return _hasRow(TQString("Select FATEXTMAP.txtfedentid from FATEXTMAP, FATEXTNATIVEENT where ") +
                       " FATEXTMAP.txtfedentid = " + TQString(entityId) + " and FATEXTNATIVEENT.serverid = " +
                       TQString(server) + " and FATEXTNATIVEENT.textindex = " + literal(textIndex) +
                       " and FATEXTMAP.txtnatentid = FATEXTNATIVEENT.txtnatentid",
                   "PSchemaMappingFed::checkTextMapOfIndex");
}

void PSchemaMappingFed::retrieveTextMap(long entityId, long textEntityId) {
    _firstRow(TQString("Select FENTITYID, NATENTNLSID") + " from FATEXTMAP where " + " txtfedentid = " +
                  TQString(entityId) + " and txtnatentid = " + TQString(textEntityId),
              "PSchemaMappingFed::retrieveTextMap", [&](TQDDO* row) {
                  // No row means no map, so both association ids are cleared and
                  // retrieveTextMapAssoc will show no association.
                  if (row == nullptr) {
                      assocFedEntityId = assocNativeEntityNlsId = 0;
                      return;
                  }
                  // A row without any data changes neither field.
                  if (row->dataCount() == 0) return;
                  // Row positions count from 1, so FENTITYID is 1 and NATENTNLSID is 2. A value
                  // with type code 0 is turned into 0 instead of being cast to long.
                  const TQAny entity = row->getData(1);
                  assocFedEntityId = entity.typeCode() == 0 ? 0 : static_cast<long>(entity);
                  // The second value is read only if the row has one. With entity 7 and no word
                  // value, the fields become 7 and 0.
                  const TQAny word = row->dataCount() > 1 ? row->getData(2) : TQAny();
                  assocNativeEntityNlsId = word.typeCode() == 0 ? 0 : static_cast<long>(word);
              });
}

// A map without an association carries the entity's own id as assocEntityId and 0 as assocWordId;
// retrieveTextMapAssoc recognises it by the former.
void PSchemaMappingFed::insertTextMap(long entityId, long textEntityId, long assocEntityId, long assocWordId) {
    _run(TQString("Insert into FATEXTMAP Values ( ") + TQString(entityId) + ", " + TQString(textEntityId) + ", " +
             TQString(assocEntityId) + ", " + TQString(assocWordId) + ")",
         "PSchemaMappingFed::insertTextMap");
}

void PSchemaMappingFed::deleteTextMapRow(long entityId, long textEntityId) {
    _run(TQString("Delete from FATEXTMAP where ") + " txtfedentid = " + TQString(entityId) + " and txtnatentid = " +
             TQString(textEntityId),
         "PSchemaMappingFed::deleteTextMapRow");
}

int PSchemaMappingFed::checkTextMap(long entityId, long textEntityId) {
    // Asks about one pair of entity and index, which is what identifies a map row.
    return _hasRow(TQString("Select fentityid from FATEXTMAP where ") + " txtfedentid = " + TQString(entityId) +
                       " and txtnatentid = " + TQString(textEntityId),
                   "PSchemaMappingFed::checkTextMap");
}

// Asks about the index alone: any entity's map counts, so a 0 here means the index can be deleted.
int PSchemaMappingFed::hasTextMaps(long textEntityId) {
    return _hasRow(TQString("Select txtfedentid from FATEXTMAP where ") + "txtnatentid = " + TQString(textEntityId),
                   "PSchemaMappingFed::hasTextMaps");
}

TQString PSchemaMappingFed::retrieveFedEntityName(long entityId) {
    // Goes from the entity to its word by id alone, without naming a type, so it works for
    // ordinary (1) and text (14) entities alike.
    return _singleText(TQString("Select FANLSWORD.name ") + "from FAFEDENTITY, FANLSWORD where " +
                           " FAFEDENTITY.fentityid = " + TQString(entityId) +
                           " and FAFEDENTITY.namenlsid = FANLSWORD.nlsid",
                       "PSchemaMappingFed::retrieveFedEntityName");
}

// Takes the id of the server in hand and returns the name of the server associated with it in
// FAASSOCSERV, not that server's own name.
TQString PSchemaMappingFed::retrieveAssocServerName(long server) {
    return _singleText(TQString("Select FASERVERS.servername ") + "from FASERVERS, FAASSOCSERV where " +
                           " FASERVERS.serverid = FAASSOCSERV.assocsrvid " + " and FAASSOCSERV.serverid = " +
                           TQString(server),
                       "PSchemaMappingFed::retrieveAssocServerName");
}

// Unlike retrieveNLSWord, this needs no word type or language, just the id. The association's
// native entity name is read this way.
TQString PSchemaMappingFed::retrieveNLSWordName(long nlsId) {
    return _singleText(TQString("Select FANLSWORD.name ") + "from FANLSWORD where " + " FANLSWORD.nlsid = " +
                           TQString(nlsId),
                       "PSchemaMappingFed::retrieveNLSWordName");
}
