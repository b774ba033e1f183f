#include "TQNLSKeywordDefKYT.h"

TQNLSKeywordDefKYT::TQNLSKeywordDefKYT(tqDatastore* ds) : _ds(ds), _code(0), _class(0), _languageCode("ENU") {}
TQNLSKeywordDefKYT::~TQNLSKeywordDefKYT() = default;

tqDatastore* TQNLSKeywordDefKYT::getDatastore() { return _ds; }
long TQNLSKeywordDefKYT::getCode() { return _code; }
void TQNLSKeywordDefKYT::setCode(long code) { _code = code; }
short TQNLSKeywordDefKYT::getClass() { return _class; }
void TQNLSKeywordDefKYT::setClass(short keywordClass) { _class = keywordClass; }
TQString TQNLSKeywordDefKYT::getLanguageCode() { return _languageCode; }
void TQNLSKeywordDefKYT::setLanguageCode(const char* code) { _languageCode = code ? code : ""; }
TQString TQNLSKeywordDefKYT::getName() { return _name; }
void TQNLSKeywordDefKYT::setName(const char* name) { _name = name ? name : ""; }
TQString TQNLSKeywordDefKYT::getDescription() { return _description; }
void TQNLSKeywordDefKYT::setDescription(const char* description) { _description = description ? description : ""; }
