kel_test(serializer_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/SerializerTest.cpp LIBS core)
kel_fuzz(api_answer_fuzz TARGET fuzz/AnswerFuzz.cpp LINK -lpugixml
  SOURCES src/serializer/Serializer.cpp src/serializer/ValueObjectToXML.cpp src/serializer/XMLToValueObject.cpp
          src/base/log/LogRedactor.cpp src/platform/value/Value.cpp)
