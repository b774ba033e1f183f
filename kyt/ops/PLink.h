#pragma once
// One pending link change between two items: add (1) or remove (2) a link
// of a link type from a source to a target, with an optional link item.
// A record owns nothing but its name: the DDOs and the link it was made
// from stay their owners'.
#include "TQString.h"
#include "vloexport.h"

class TQDDO;
class TQLink;

class VLO_EXPORT PLink {
public:
    PLink(TQDDO* source, TQDDO* target, TQDDO* linkItem, TQString linkTypeName, short action);
    PLink(TQLink* link, short action);
    ~PLink();

    short getAction();
    TQDDO* getSource();
    TQDDO* getTarget();
    TQDDO* getLinkDDO();
    TQString getLinkTypeName();
    // The link the record was made from; else a new link the caller owns,
    // whose ends stay shared: deleting it must not delete the record's DDOs.
    TQLink* getTQLink();
    // The link the record was made from, or null.
    TQLink* madeFrom() const { return _link; }

    TQString toString();
    static TQString toString(TQLink* link);

private:
    PLink(const PLink&) = delete;
    PLink& operator=(const PLink&) = delete;

    short _action;
    TQDDO* _source;
    TQDDO* _target;
    TQDDO* _linkItem;
    TQLink* _link;
    TQString _linkTypeName;
};
