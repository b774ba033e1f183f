#include "XQPELexer.h"

#include <cstring>

#include "PThreadLocalStorage.h"
#include "TQLogMessageInserts.h"
#include "XQPEErrors.h"
#include "xqpe_tab.hpp"

namespace {
// Made while the library loads; holds each thread's lexer of the compile.
PThreadLocalStorage* const lexerSlot = PThreadLocalStorage::createInstance();

XQPELexer* threadLexer() { return static_cast<XQPELexer*>(lexerSlot->get()); }
}  // namespace

XQPELexer::XQPELexer(const TQString& query)
    : yyFlexLexer(nullptr, nullptr), _lval(nullptr), _lloc(nullptr), _length(query.length()), _readPos(0) {
    _text = new char[_length + 1];
    std::memcpy(_text, static_cast<const char*>(query), _length);
    _text[_length] = '\0';
    // A buffer the size of the query in place of the scanner's default
    // 16 KiB one, which each compile would otherwise allocate and free; the
    // scanner still enlarges it should a token need more.
    yy_switch_to_buffer(yy_create_buffer(yyin, static_cast<int>(_length) + 16));
}

XQPELexer::~XQPELexer() { delete[] _text; }

int XQPELexer::yylex(YYSTYPE* lval, YYLTYPE* lloc) {
    _lval = lval;
    _lloc = lloc;
    return yylex();
}

int XQPELexer::LexerInput(char* buf, int) {
    if (_readPos == _length) return 0;
    buf[0] = _text[_readPos++];
    return 1;
}

void XQPELexer::LexerError(const char*) { xqpeParseError(); }

void XQPELexer::LexerError(int msgId, int withToken) {
    long left = _readPos - YYLeng();
    long right = _readPos - 1;
    if (withToken != 1)
        vloRaiseKYT(xqpe::queryError(msgId, left, right), {xqpe::LEXER_FILE, "XQPELexer::LexerError", __LINE__});
    TQString insert("'");
    insert += YYText();
    insert += "' (";
    insert += TQString(left);
    insert += ",";
    insert += TQString(right);
    insert += ")";
    TQLogMessageInserts inserts;
    inserts.insert(insert);
    vloRaiseKYT(xqpe::queryError(msgId, inserts, left, right), {xqpe::LEXER_FILE, "XQPELexer::LexerError", __LINE__});
}

int XQPELexer::setLocation(int token) {
    _lloc->first_column = static_cast<int>(_readPos - YYLeng() + 1);
    _lloc->last_column = static_cast<int>(_readPos);
    return token;
}

void xqpeInstallLexer(const TQString* query) {
    // A lexer left behind by a compile that never removed it is freed here.
    delete threadLexer();
    lexerSlot->set(new XQPELexer(*query));
}

void xqpeRemoveLexer() {
    XQPELexer* lexer = threadLexer();
    lexerSlot->set(nullptr);
    delete lexer;
}

int xqpeScan(YYSTYPE* lval, YYLTYPE* lloc) { return threadLexer()->yylex(lval, lloc); }

int xqpeParseError() { threadLexer()->LexerError(5020, 1); }
