/*
 * Keeps one keyword's values in memory and hands them back; nothing here reads from or writes to
 * the server. The setters store numbers as given, without a range check, and take a null text as
 * an empty one. The datastore pointer is only kept and returned, not deleted.
 */
#include "TQNLSKeywordDefKYT.h"

TQNLSKeywordDefKYT::TQNLSKeywordDefKYT(tqDatastore* datastore) : _datastore(datastore), _code(-1), _class(0) {}
TQNLSKeywordDefKYT::~TQNLSKeywordDefKYT() = default;
tqDatastore* TQNLSKeywordDefKYT::getDatastore() const { return _datastore; }
long TQNLSKeywordDefKYT::getKeywordCode() const { return _code; }
void TQNLSKeywordDefKYT::setKeywordCode(long code) { _code = code; }
short TQNLSKeywordDefKYT::getKeywordClass() const { return _class; }
void TQNLSKeywordDefKYT::setKeywordClass(short keywordClass) { _class = keywordClass; }
TQString TQNLSKeywordDefKYT::getLanguageCode() const { return _language; }
void TQNLSKeywordDefKYT::setLanguageCode(const char* code) { _language = code ? code : ""; }
TQString TQNLSKeywordDefKYT::getName() const { return _name; }
void TQNLSKeywordDefKYT::setName(const char* name) { _name = name ? name : ""; }
TQString TQNLSKeywordDefKYT::getDescription() const { return _description; }
void TQNLSKeywordDefKYT::setDescription(const char* d) { _description = d ? d : ""; }
