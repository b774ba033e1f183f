#pragma once
// One pending link change between two items: add (1) or remove (2) a link
// of a link type from a source to a target, with an optional link item.
// A record owns nothing but its name: the DDOs and the link it was made
// from stay their owners'.
#include "TQString.h"
#include "vloexport.h"

class TQDDO;
class TQLink;
class tqDataObject;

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

    // The ends are kept as the link holds them and seen as DDOs when they
    // are asked for: a writer reads the pending changes of thousands of
    // links, and telling a DDO apart reads the object itself, which is
    // nowhere near the link in memory; the one who asks for an end reads
    // that object next anyway.
    short _action;
    tqDataObject* _source;
    tqDataObject* _target;
    tqDataObject* _linkItem;
    TQLink* _link;
    TQString _linkTypeName;
};
