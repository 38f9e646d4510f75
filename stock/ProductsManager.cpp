#include "stock/ProductsManager.h"

namespace stock {

ProductsManager* ProductsManager::Instance = nullptr;

MINIMART_METHODS(ProductsManager)


}  // namespace stock
