/*
 * Keeps an annotation's page and position, and copies them together with the tqExtension part.
 */
#include "tqAnnotationExt.h"

// All three start at 1, so an extension never set reads as page 1, position (1, 1).
tqAnnotationExt::tqAnnotationExt() : _pageNumber(1), _x(1), _y(1) {}

tqAnnotationExt::tqAnnotationExt(const tqAnnotationExt& other)
    : tqExtension(other), _pageNumber(other._pageNumber), _x(other._x), _y(other._y) {}

tqAnnotationExt::~tqAnnotationExt() = default;

void tqAnnotationExt::setPageNumber(long pageNumber) { _pageNumber = pageNumber; }

long tqAnnotationExt::getPageNumber() { return _pageNumber; }

void tqAnnotationExt::setX(unsigned short x) { _x = x; }

unsigned short tqAnnotationExt::getX() { return _x; }

void tqAnnotationExt::setY(unsigned short y) { _y = y; }

unsigned short tqAnnotationExt::getY() { return _y; }
