/*
 * Frees a list of optimizer objects, elements first, then the vector.
 */
#include "OptObj.h"

#include "PVector.h"

void OptObj::deletePVectorOfOptObj(PVector* objects) {
    if (!objects) return;
    for (unsigned long i = 0; i < objects->size(); ++i) delete static_cast<OptObj*>((*objects)[i]);
    delete objects;
}
