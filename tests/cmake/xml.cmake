# The XML reader's tests compare its trees with those of an independent parser (pugixml).
find_package(pugixml REQUIRED)
target_link_libraries(qvtests PRIVATE pugixml::pugixml)
