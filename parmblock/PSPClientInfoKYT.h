#pragma once
// The two texts of common parameters 7 and 8 of every library-server stored
// procedure call and the database type, held by a connection's session
// handle. The texts are bound in place, so that what the server writes back
// stays with the connection for the next call; both are always
// zero-terminated.
struct PSPClientInfoKYT {
    static constexpr int CLIENT_INFO_SIZE = 255;
    static constexpr int TOKEN_SIZE = 33;

    char clientInfo[CLIENT_INFO_SIZE];
    char userToken[TOKEN_SIZE];
    short dbType;   // -1 until logon; 0 Tabra, 1 Oracle

    PSPClientInfoKYT() { reset(); }

    // Zero bytes in both texts (the token wiped), database type -1.
    void reset();
    // Copies both texts in, each cut to its field and terminated.
    void setTexts(const char* clientInfoText, const char* token);
};
