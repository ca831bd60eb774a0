// Class identity, reference counting, handles, streams and the module registry.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "OdDbHandle.h"
#include "OdDbModel.h"
#include "OdRxModule.h"
#include "OdStreamBuf.h"

TEST(RxObject, ClassIdentityFollowsThePlatformNames) {
  OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
  EXPECT_EQ(line->isA()->name(), OdString(L"AcDbLine"));
  EXPECT_EQ(line->isA()->dxfName(), OdString(L"LINE"));
  EXPECT_TRUE(line->isKindOf(OdDbCurve::desc()));
  EXPECT_TRUE(line->isKindOf(OdDbEntity::desc()));
  EXPECT_FALSE(line->isKindOf(OdDbCircle::desc()));
  // The DXF name is shared by kinds of dimension, so it cannot stand in for the class name as a
  // unique key.
  EXPECT_EQ(OdDbRotatedDimension::desc()->dxfName(), OdString(L"DIMENSION"));
  EXPECT_EQ(OdDbViewport::desc()->name(), OdString(L"AcDbViewport"));
  EXPECT_EQ(OdRxClass::findByName("AcDbLine"), OdDbLine::desc());
}

TEST(RxObject, SmartPointersCountAndCheckCasts) {
  OdSmartPtr<OdDbCircle> circle = OdDbCircle::createObject();
  EXPECT_EQ(circle->numRefs(), 1);
  {
    // The inner scope bounds the extra references: this one makes the count 2, the down-cast below
    // makes it 3, and both go at the closing brace. The final count of 1 also shows that the two
    // failed casts kept no reference.
    OdDbObjectPtr asObject = circle;  // up-cast
    EXPECT_EQ(circle->numRefs(), 2);
    OdSmartPtr<OdDbCircle> back = asObject;  // checked down-cast
    EXPECT_EQ(back.get(), circle.get());
    // A mismatched conversion throws, whereas cast() answers a null pointer; callers choose
    // between the two by whether a mismatch is an error.
    EXPECT_THROW({ OdSmartPtr<OdDbLine> wrong = asObject; }, OdError);
    EXPECT_TRUE(OdDbLine::cast(asObject.get()).isNull());
  }
  EXPECT_EQ(circle->numRefs(), 1);
  OdSmartPtr<OdDbLine> null;
  try {
    // Going through a null smart pointer raises an error that can be caught, not a crash.
    null->startPoint();
    FAIL() << "no error";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNullObjectPointer);
  }
}

TEST(DbHandle, TextIsUpperCaseHexWithoutLeadingZeros) {
  EXPECT_EQ(OdDbHandle(0x1f).ascii(), OdString(L"1F"));
  EXPECT_EQ(OdDbHandle(0).asciiA(), "0");
  EXPECT_EQ(OdDbHandle(0xFFFFFFFFFFFFFFFFull).asciiA(), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(OdDbHandle(std::string_view("00a0")).value(), 0xA0u);
  OdDbHandle h(7);
  EXPECT_FALSE(OdDbHandle::parse("12G", h));
  // Seventeen hex digits exceed the 64 bits of a handle. A refused parse leaves its output
  // untouched, so h still holds 7.
  EXPECT_FALSE(OdDbHandle::parse("11112222333344445", h));
  EXPECT_EQ(h.value(), 7u);
}

TEST(Streams, MemoryStreamsReadWriteAndStopAtTheEnd) {
  auto s = OdMemoryStream::createCopy("abcdef");
  char buf[4] = {};
  s->getBytes(buf, 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  // Three of the six bytes remain, so a request for four fails as a whole.
  EXPECT_THROW(s->getBytes(buf, 4), OdError);
  // Seeking answers the new position: 6 - 1 = 5, the last byte.
  EXPECT_EQ(s->seek(-1, OdDb::kSeekFromEnd), 5u);
  EXPECT_EQ(s->getByte(), 'f');
  EXPECT_THROW(s->seek(1, OdDb::kSeekFromEnd), OdError);
  OdSmartPtr<OdMemoryStream> out = OdMemoryStream::createObject();
  out->putBytes("xyz", 3);
  // Writing after a seek overwrites in place and does not cut off what follows, so the z survives.
  out->seek(1, OdDb::kSeekFromStart);
  out->putBytes("Y", 1);
  EXPECT_EQ(out->buffer(), "xYz");
  auto view = OdMemoryStream::createView("ro");
  EXPECT_THROW(view->putBytes("a", 1), OdError);
}

TEST(Streams, MappedFilesAndOutputFiles) {
  try {
    OdMappedFileStream::open(OdString("no/such/file.dxf"));
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eFileNotFound);
  }
  std::string path = (std::filesystem::temp_directory_path() / "qx_stream_test.bin").string();
  {
    auto out = OdFileOutStream::create(OdString(path.c_str()));
    out->putBytes("hello", 5);
    // Closed before the file is mapped below, so that the reader finds all five bytes.
    out->close();
  }
  auto in = OdMappedFileStream::open(OdString(path.c_str()));
  EXPECT_EQ(in->contiguousData(), "hello");
  EXPECT_EQ(in->length(), 5u);
  std::remove(path.c_str());
}

namespace {
struct CountingModule : OdRxModule {
  // Static, so it counts initialisations over all instances; a second instance made by the second
  // load would show here as 2.
  static inline int inits = 0;
  void initApp() override { ++inits; }
};
}  // namespace

TEST(Modules, BuiltInModulesLoadByNameOnce) {
  odrxDynamicLinker()->registerModule(OdString("TD_TestModule"), [] { return OdRxModulePtr(new CountingModule); });
  OdRxModulePtr a = odrxDynamicLinker()->loadModule(OdString("TD_TestModule"));
  // Uses the free function and another letter case on purpose: both routes must reach the same
  // registry entry and the same instance.
  OdRxModulePtr b = load(OdString("td_testmodule"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(CountingModule::inits, 1);
  EXPECT_EQ(a->moduleName(), OdString("TD_TestModule"));
  // An unknown module is answered with null, not with an exception.
  EXPECT_TRUE(odrxLoadModule(OdString("TD_NoSuchModule")).isNull());
  EXPECT_TRUE(odrxDynamicLinker()->unloadModule(OdString("TD_TestModule")));
}
