kel_test(serializer_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/SerializerTest.cpp LIBS core)
