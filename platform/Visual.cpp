/*
 * Invokes the component method macro for Visual, listing no named methods.
 */
#include "platform/Visual.h"

namespace platform {
MINIMART_METHODS(Visual)
}
