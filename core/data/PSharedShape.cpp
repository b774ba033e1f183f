#include "PSharedShape.h"

#include <new>
#include <utility>

#include "TQDDOBase.h"

PSharedShape::PSharedShape(std::unique_ptr<TQDDOBase> model) : _model(std::move(model)) { _model->_keepShape(); }

PSharedShape::~PSharedShape() = default;

bool PSharedShape::shape(TQDDOBase& object) const { return object._takeShape(*_model); }

// One copy of the model's list in place of the empty one: no name is
// searched for, and no value made for the call, property by property.
bool PSharedShape::giveProperties(TQDDOBase& object, const PPropertyVector& model) {
    if (object._properties.count() != 0) return false;
    object._properties.~PPropertyVector();
    try {
        new (&object._properties) PPropertyVector(model);
    } catch (...) {
        new (&object._properties) PPropertyVector();  // empty again, as it was
        throw;
    }
    return true;
}
