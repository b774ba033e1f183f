#pragma once
#include "vloexport.h"

// One pooled SQL/CLI connection: its connection handle and the environment
// handle that belongs to it alone. The pool owns it and frees the handles
// when it closes the connection; the object itself never frees them.
class VLO_EXPORT TQConnectionTabra {
public:
    TQConnectionTabra(void* environment, void* connection);
    ~TQConnectionTabra();

    void* connection();
    void* environment();

private:
    void* _hdbc;
    void* _henv;
};
