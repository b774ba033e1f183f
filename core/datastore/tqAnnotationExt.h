/*
 * Declares an extension that only derived classes can construct or copy, as both constructors are
 * protected.
 */
#pragma once
#include "tqExtension.h"
#include "vloexport.h"

// Where an annotation sits: a page and a position on it.
class VLO_EXPORT tqAnnotationExt : public tqExtension {
public:
    ~tqAnnotationExt() override;

    virtual void setPageNumber(long pageNumber);
    virtual long getPageNumber();
    virtual void setX(unsigned short x);
    virtual unsigned short getX();
    virtual void setY(unsigned short y);
    virtual unsigned short getY();

protected:
    tqAnnotationExt();
    tqAnnotationExt(const tqAnnotationExt& other);

private:
    // An existing object changes its place only through the setters.
    tqAnnotationExt& operator=(const tqAnnotationExt&) = delete;

    long _pageNumber;
    // Coordinates cannot be negative: passing -1 stores 65535.
    unsigned short _x;
    unsigned short _y;
};
