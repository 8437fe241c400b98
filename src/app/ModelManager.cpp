#include "app/ModelManager.h"

ModelManager& ModelManager::sharedWrapper()
{
    // A function-local static is created once, under the compiler's own lock;
    // the private constructor makes a second instance impossible to build.
    static ModelManager instance;
    return instance;
}
