/*
 * Expands the field list into ResourceItem's copying, comparison, hash, text and JSON conversions.
 */
#include "app/model/resource_item.h"

ZANTRO_RECORD_DEFINE(ResourceItem, ZANTRO_RESOURCE_ITEM_FIELDS)
ZANTRO_RECORD_DEFINE_READER(ResourceItem, ZANTRO_RESOURCE_ITEM_FIELDS)
ZANTRO_RECORD_DEFINE_TEXT(ResourceItem, resourceItemToJson, resourceItemFromJson)
