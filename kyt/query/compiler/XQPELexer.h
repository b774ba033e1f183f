#pragma once
#include "vloexport.h"
// The scanner of one compile: the generated longest-match scanner over a
// private copy of the query text, fed one character at a time so that the
// read count always tells where the current token ends.
#if !defined(yyFlexLexerOnce)
#include <FlexLexer.h>
#endif
#include "TQString.h"

union YYSTYPE;
struct YYLTYPE;

class VLO_EXPORT XQPELexer : public yyFlexLexer {
public:
    explicit XQPELexer(const TQString& query);
    ~XQPELexer() override;

    // The generated scanning routine (xqpe.l).
    int yylex() override;
    int yylex(YYSTYPE* lval, YYLTYPE* lloc);
    // Throws query error msgId at the current token; with withToken 1 the
    // token and its positions are the message's insert.
    [[noreturn]] void LexerError(int msgId, int withToken);
    int setLocation(int token);

protected:
    int LexerInput(char* buf, int maxSize) override;
    // The scanner machinery's own failure is the parse error.
    [[noreturn]] void LexerError(const char* msg) override;

private:
    // Token actions of the generated scanner.
    int _token(int token);
    int _integer();
    int _literalEnd(int token);

    YYSTYPE* _lval;
    YYLTYPE* _lloc;
    char* _text;
    long _length;
    long _readPos;
    TQString _literal;
};

// The per-thread lexer slot and the parser's two entries into it.
VLO_EXPORT void xqpeInstallLexer(const TQString* query);
VLO_EXPORT void xqpeRemoveLexer();
VLO_EXPORT int xqpeScan(YYSTYPE* lval, YYLTYPE* lloc);
[[noreturn]] VLO_EXPORT int xqpeParseError();
