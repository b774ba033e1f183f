// NLS words, the server lookup and the two schema-mapping checks.
#include <cstring>

#include "PDirectStatementFed.h"
#include "PSchemaMappingFed.h"
#include "PSqlText.h"

namespace {

// A caller's text as a literal of the catalogue's SQL.
TQString literal(const TQString& text) { return PSqlText::quoteLiteral(text, PSqlText::Kind::tabra); }

}  // namespace

namespace {

// Writes length() + 1 bytes and checks no size itself. The buffer must have room for the closing
// zero, and the callers pass the text through _checkText first.
void copyText(char* buffer, const TQString& text) {
    std::memcpy(buffer, static_cast<const char*>(text), text.length());
    buffer[text.length()] = '\0';
}

// Copies exactly three bytes whatever the string's length, so the code must have at least three
// characters, as "ENU" does, and the buffer four bytes. Callers run _checkLanguage beforehand.
void copyLanguage(char* buffer, const TQString& languageCode) {
    std::memcpy(buffer, static_cast<const char*>(languageCode), 3);
    buffer[3] = '\0';
}

}  // namespace

// Binds the key shared by the two word queries, whose markers must stand in the order type, nlsid,
// languagecode. The values are bound by address and read when the statement runs, after this
// helper has returned, so they are kept in members rather than locals. Until then nothing else may
// write to intParm[0], intParm[1] or langBuf.
void PSchemaMappingFed::_bindWordKey(PDirectStatementFed& statement, long nlsId, long type,
                                     const TQString& languageCode) {
    intParm[0] = static_cast<int32_t>(nlsId);
    intParm[1] = static_cast<int32_t>(type);
    copyLanguage(langBuf, languageCode);
    statement.bindLong(1, &intParm[1], SQL_SMALLINT);
    statement.bindLong(2, &intParm[0]);
    statement.bindText(3, langBuf, 3, 10);
}

TQString PSchemaMappingFed::retrieveNLSWord(long nlsId, long type, TQString languageCode) {
    static const char* const FUNCTION = "PSchemaMappingFed::retrieveNLSWord";
    _checkLanguage(languageCode, FUNCTION);
    PDirectStatementFed s(*this, FUNCTION);
    s.prepare("Select name from FANLSWORD where type = ? and nlsid = ? and languagecode = ?");
    _bindWordKey(s, nlsId, type, languageCode);
    s.columnText(1, textBuf[0], &colInd[10]);
    s.execute();
    // A word that does not exist is named by nothing.
    if (!s.fetch() || colInd[10] == SQL_NULL_DATA) return TQString();
    return TQString(textBuf[0]);
}

void PSchemaMappingFed::retrieveNLSNameDesc(long nlsId, long type, TQString languageCode, TQString& name,
                                            TQString& description) {
    static const char* const FUNCTION = "PSchemaMappingFed::retrieveNLSNameDesc";
    _checkLanguage(languageCode, FUNCTION);
    PDirectStatementFed s(*this, FUNCTION);
    s.prepare("Select name, description from FANLSWORD where type = ? and nlsid = ? and languagecode = ?");
    _bindWordKey(s, nlsId, type, languageCode);
    s.columnText(1, textBuf[0]);
    s.columnText(2, textBuf[1], &colInd[10]);
    s.execute();
    // Without a word, both output strings keep what the caller had in them, so a caller who reuses
    // its strings should empty them first.
    if (!s.fetch()) return;
    name = textBuf[0];
    // A null description likewise leaves the caller's text alone, although the name has been
    // replaced by then.
    if (colInd[10] != SQL_NULL_DATA) description = textBuf[1];
}

void PSchemaMappingFed::insertNLSWord(long nlsId, long type, TQString name, TQString description,
                                      TQString languageCode) {
    static const char* const FUNCTION = "PSchemaMappingFed::insertNLSWord";
    _checkText(name, "NAME", FUNCTION);
    _checkText(description, "DESCRIPTION", FUNCTION);
    _checkLanguage(languageCode, FUNCTION);
    // The table's columns begin with type and then nlsid, the reverse of the parameter order. The
    // texts are quoted by literal, so a name with an apostrophe cannot end the SQL string early.
    _run(TQString("Insert into FANLSWORD Values ( ") + TQString(type) + ", " + TQString(nlsId) + ", " +
             literal(name) + ", " + literal(description) + ", " + literal(languageCode) + ")",
         FUNCTION);
}

void PSchemaMappingFed::deleteNLSWord(long nlsId, long type, TQString languageCode) {
    static const char* const FUNCTION = "PSchemaMappingFed::deleteNLSWord";
    _checkLanguage(languageCode, FUNCTION);
    // The full key is type, id and language, so the same word in another language stays.
    _run(TQString("Delete from FANLSWORD where ") + " type = " + TQString(type) + " and nlsid = " + TQString(nlsId) +
             " and languagecode = " + literal(languageCode),
         FUNCTION);
}

// The reverse of retrieveNLSWord: finds the id for a name within one type and language, or 0. The
// type matters, because the same text can be the name of an entity (1) and of a native entity (3)
// under different ids. If several words match, the first row fetched decides.
long PSchemaMappingFed::checkNLSWord(short type, TQString name, TQString languageCode) {
    static const char* const FUNCTION = "PSchemaMappingFed::checkNLSWord";
    _checkText(name, "NAME", FUNCTION);
    _checkLanguage(languageCode, FUNCTION);
    // The parameter is bound as a 16-bit value by address, so this copy has to live until the
    // statement has run.
    int16_t wordType = type;
    intParm[0] = 0;
    copyLanguage(langBuf, languageCode);
    copyText(textBuf[0], name);
    PDirectStatementFed s(*this, FUNCTION);
    s.prepare("Select nlsid from FANLSWORD where type = ? and name = ? and languagecode = ?");
    s.bindShort(1, &wordType);
    s.bindText(2, textBuf[0], 251, 255);
    s.bindText(3, langBuf, 3, 10);
    s.columnLong(1, &intParm[0]);
    s.execute();
    // intParm[0] receives the result here, and setting it to 0 makes "no row" explicit for the
    // return.
    if (!s.fetch()) intParm[0] = 0;
    return intParm[0];
}

// Searches only words that already name an attribute of the given entity. If "Title" is an
// attribute of entity 7 but not of entity 8, asking for entity 8 gives 0 and addFedAttribute then
// creates a separate word. The parameter fedEntityId hides the field of the same name.
long PSchemaMappingFed::checkFedAttrName(long type, TQString name, TQString languageCode, long fedEntityId) {
    static const char* const FUNCTION = "PSchemaMappingFed::checkFedAttrName";
    _checkText(name, "NAME", FUNCTION);
    _checkLanguage(languageCode, FUNCTION);
    return _singleValue(TQString("Select nlsid from FANLSWORD, FAFEDATTRIBUTE where ") +
                            " FANLSWORD.nlsid = FAFEDATTRIBUTE.namenlsid " + " and FAFEDATTRIBUTE.fentityid = " +
                            TQString(fedEntityId) + " and type = " + TQString(type) + " and name = " + literal(name) +
                            " and languagecode = " + literal(languageCode),
                        FUNCTION);
}

// Turns a server name into its id; 0 means that FASERVERS has no such server.
long PSchemaMappingFed::checkServers(TQString serverName) {
    static const char* const FUNCTION = "PSchemaMappingFed::checkServers";
    _checkText(serverName, "SERVERNAME", FUNCTION);
    copyText(textBuf[0], serverName);
    intParm[0] = 0;
    PDirectStatementFed s(*this, FUNCTION);
    s.prepare("Select serverid from FASERVERS where servername = ?");
    s.bindText(1, textBuf[0], 251, 255);
    s.columnLong(1, &intParm[0]);
    s.execute();
    if (!s.fetch()) intParm[0] = 0;
    return intParm[0];
}

// A mapping between two entities has no row of its own: it exists when at least one attribute map
// joins an attribute of the federated entity to one of the native entity on that server. The three
// keys fill the markers in the order given. Both fedEntityId and serverId are parameters here, not
// the fields.
long PSchemaMappingFed::checkSchemaMapping(long fedEntityId, long serverId, long nativeEntityNlsId) {
    static const char* const COUNT =
        " Select count (FAFEDATTRMAP.fattrid) from FAFEDATTRMAP, FAFEDATTRIBUTE, FANATIVEENTITYATTR where  "
        "FAFEDATTRIBUTE.fentityid = ? and FANATIVEENTITYATTR.serverid = ? and FANATIVEENTITYATTR.entitynlsid = ? "
        "and FAFEDATTRMAP.fattrid = FAFEDATTRIBUTE.fattrid and FAFEDATTRMAP.entityattrid = "
        "FANATIVEENTITYATTR.entityattrid";
    return _countsAny(COUNT, {fedEntityId, serverId, nativeEntityNlsId}, "PSchemaMappingFed::checkSchemaMapping")
               ? 1
               : 0;
}

int PSchemaMappingFed::checkSchemaMapping() {
    // The entity and server fields must be settled before the overload can use them; if that
    // fails, there is no mapping to find.
    if (!_findMappingEntity(1, "PSchemaMappingFed::checkSchemaMapping")) return 0;
    nativeEntityNlsId = checkNLSWord(3, nativeEntityName, "ENU");
    // A native entity name without a type-3 word cannot occur in an attribute row, so the join is
    // skipped. The word id found stays in nativeEntityNlsId for later calls.
    if (nativeEntityNlsId == 0) return 0;
    return static_cast<int>(checkSchemaMapping(fedEntityId, serverId, nativeEntityNlsId));
}
