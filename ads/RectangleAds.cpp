/*
 * Each handler checks for the facade first, so without one the object turns on or off with no
 * banner call.
 */
#include "ads/RectangleAds.h"

#include "ads/AdsController.h"

namespace ads {

MINIMART_METHODS(RectangleAds)

void RectangleAds::OnEnable() {
  if (AdsController::Instance) AdsController::Instance->ShowRectangleBottomLeft();
}

void RectangleAds::OnDisable() {
  if (AdsController::Instance) AdsController::Instance->HideRectangleBottomLeft();
}

}  // namespace ads
