#pragma once
#include <memory>

#include "vloexport.h"

class PPropertyVector;
class TQDDOBase;

// The shape that a connector gives every new data object of one kind (its
// items with their names, name spaces and data properties), built once and
// shared by each new object until that object changes its own shape: it
// then takes a copy first, as the rows of a cursor do, so that no object
// sees another's change and none changes the kept shape. Values and object
// properties stay each object's own.
//
// Kept and used on one thread; the objects it shapes may go to any thread,
// as the shape is only read and its count changes atomically.
class VLO_EXPORT PSharedShape {
public:
    // `model` has been given its items by the usual calls and holds no
    // value; it holds the kept shape from then on and is changed no more.
    explicit PSharedShape(std::unique_ptr<TQDDOBase> model);
    ~PSharedShape();

    PSharedShape(const PSharedShape&) = delete;
    PSharedShape& operator=(const PSharedShape&) = delete;

    // Gives `object`, which has no items yet, the kept shape with an empty
    // value per item; false, with nothing done, when it has items.
    bool shape(TQDDOBase& object) const;

    // Gives `object`, which holds no object property yet, a copy of each of
    // `model`'s in its order, as adding them one by one would (the object
    // properties a connector starts every new object of a kind with); false,
    // with nothing done, when it holds any. The caller makes sure that
    // `object`'s class adds its properties as TQDDOBase does.
    static bool giveProperties(TQDDOBase& object, const PPropertyVector& model);

private:
    std::unique_ptr<TQDDOBase> _model;
};
