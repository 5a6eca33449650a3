# The XML benchmark parses the same documents with our reader, tinyxml2 and pugixml.
find_package(pugixml REQUIRED)
find_package(tinyxml2 REQUIRED)
if(TARGET bench_xml)
  target_link_libraries(bench_xml PRIVATE pugixml::pugixml tinyxml2::tinyxml2)
endif()
