#include "TQEventDefKYT.h"

TQEventDefKYT::TQEventDefKYT() : _id(-1), _code(0) {}
TQEventDefKYT::~TQEventDefKYT() = default;
long TQEventDefKYT::getId() const { return _id; }
void TQEventDefKYT::setId(long id) { _id = id; }
short TQEventDefKYT::getCode() const { return _code; }
void TQEventDefKYT::setCode(short code) { _code = code; }
TQString TQEventDefKYT::getName() const { return _name; }
void TQEventDefKYT::setName(const char* name) { _name = name ? name : ""; }
TQString TQEventDefKYT::getText() const { return _text; }
void TQEventDefKYT::setText(const char* text) { _text = text ? text : ""; }
