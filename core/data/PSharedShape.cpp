#include "PSharedShape.h"

#include <utility>

#include "TQDDOBase.h"

PSharedShape::PSharedShape(std::unique_ptr<TQDDOBase> model) : _model(std::move(model)) { _model->_keepShape(); }

PSharedShape::~PSharedShape() = default;

bool PSharedShape::shape(TQDDOBase& object) const { return object._takeShape(*_model); }
