#include "PSharedShape.h"

#include <new>
#include <utility>

#include "TQDDOBase.h"

PSharedShape::PSharedShape(std::unique_ptr<TQDDOBase> model) : _model(std::move(model)) { _model->_keepShape(); }

PSharedShape::~PSharedShape() = default;

bool PSharedShape::shape(TQDDOBase& object) const { return object._takeShape(*_model); }

// The model's properties copied into the empty list: no name is
// searched for, and no value made for the call, property by property.
[[gnu::hot]] bool PSharedShape::giveProperties(TQDDOBase& object, const PPropertyVector& model) {
    if (object._properties.count() != 0) return false;
    object._properties._copyAll(model);  // empty again if it fails, as it was
    return true;
}
