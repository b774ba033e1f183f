#pragma once
// The compiler's date and time function maps, one per database kind.
//
// PLACEHOLDER: the maps' functions come with the compiler's date and time
// steps. The base has no virtual destructor: the engine deletes a map as
// the type it made.
#include "vloexport.h"

class PQueryEngineKYT;

class VLO_EXPORT LUDatetimeMap {
public:
    explicit LUDatetimeMap(PQueryEngineKYT* engine) : _engine(engine) {}

protected:
    PQueryEngineKYT* _engine;
};

class VLO_EXPORT TabraDatetimeMap : public LUDatetimeMap {
public:
    explicit TabraDatetimeMap(PQueryEngineKYT* engine) : LUDatetimeMap(engine) {}
};

class VLO_EXPORT OracleDatetimeMap : public LUDatetimeMap {
public:
    explicit OracleDatetimeMap(PQueryEngineKYT* engine) : LUDatetimeMap(engine) {}
};
