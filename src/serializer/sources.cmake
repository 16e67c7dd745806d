kel_sources(core Serializer.cpp ValueObjectToXML.cpp XMLToValueObject.cpp)
kel_pkg(core PUGIXML pugixml)
