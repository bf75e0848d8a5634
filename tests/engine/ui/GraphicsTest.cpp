// Graphics: native sizes, vertex lists, mesh modifiers and text geometry.
#include "UiFixture.h"

using namespace engine;

namespace {

class UiGraphicsTest : public uitest::UiTest {};

TEST_F(UiGraphicsTest, NativeSizeComesFromTheSpriteOrTexture) {
  auto* canvas = MakeCanvas();
  auto* img = MakeImage(canvas->transform(), "Img", {0, 0}, {10, 10});
  auto* rt = img->rectTransform();
  rt->setAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
  img->SetNativeSize();  // no sprite: nothing happens
  EXPECT_EQ(rt->sizeDelta(), Vector2(10, 10));

  img->setSprite(Sprite::Make("icon", 64, 32));
  img->SetNativeSize();
  EXPECT_EQ(rt->sizeDelta(), Vector2(64, 32));
  EXPECT_EQ(rt->anchorMax(), rt->anchorMin());
  auto hiRes = Sprite::Make("hi", 64, 32);
  hiRes->pixelsPerUnit = 200;
  img->setSprite(hiRes);
  img->SetNativeSize();
  EXPECT_EQ(rt->sizeDelta(), Vector2(32, 16));

  auto* raw = GameObject::CreateUI("Raw", canvas->transform())->AddComponent<RawImage>();
  auto tex = std::make_shared<Texture>();
  tex->width = 200;
  tex->height = 100;
  raw->setTexture(tex);
  raw->setUvRect({0.5f, 0, 0.5f, 1});
  raw->SetNativeSize();
  EXPECT_EQ(raw->rectTransform()->sizeDelta(), Vector2(100, 100));
  auto quad = raw->GenerateMesh();
  ASSERT_EQ(quad.size(), 4u);
  EXPECT_EQ(quad[0].uv0, Vector2(0.5f, 0));
  EXPECT_EQ(quad[2].uv0, Vector2(1, 1));
}

struct FillCase {
  const char* name;
  Image::FillMethod method;
  int origin;
  float amount;
  Vector2 min, max;  // expected quad corners in local space of a 100 x 100 rect
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

const FillCase kFills[] = {
    {"HorizontalFromLeft", Image::FillMethod::Horizontal, 0, 0.25f, {-50, -50}, {-25, 50}},
    {"HorizontalFromRight", Image::FillMethod::Horizontal, 1, 0.25f, {25, -50}, {50, 50}},
    {"VerticalFromTop", Image::FillMethod::Vertical, 1, 0.5f, {-50, 0}, {50, 50}},
    {"RadialKeepsTheQuad", Image::FillMethod::Radial360, 0, 0.3f, {-50, -50}, {50, 50}},
};

class UiFillTest : public uitest::UiTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(UiFillTest, FilledImageShrinksItsQuad) {
  const auto& p = GetParam();
  auto* img = MakeImage(MakeCanvas()->transform(), "Bar", {0, 0}, {100, 100});
  img->setType(Image::Type::Filled);
  img->setFillMethod(p.method);
  img->setFillOrigin(p.origin);
  img->setFillAmount(p.amount);
  auto v = img->GenerateMesh();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(Vector2(v[0].position), p.min);
  EXPECT_EQ(Vector2(v[2].position), p.max);
  img->setFillAmount(-1);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0);
  EXPECT_TRUE(img->GenerateMesh().empty());
}

INSTANTIATE_TEST_SUITE_P(Ui, UiFillTest, ::testing::ValuesIn(kFills),
                         [](const auto& info) { return std::string(info.param.name); });

// Lifts every vertex by 10 (a stand-in for an effect written by content).
class Lift : public Behaviour, public IMeshModifier {
 public:
  void ModifyMesh(std::vector<UIVertex>& v) override {
    for (auto& x : v) x.position.y += 10;
  }
};

TEST_F(UiGraphicsTest, MeshModifiersEditTheVertexListInComponentOrder) {
  auto* img = MakeImage(MakeCanvas()->transform(), "Img", {0, 0}, {100, 100});
  img->setColor(Color{1, 1, 1, 0.5f});
  auto* outline = img->gameObject()->AddComponent<Outline>();
  outline->setEffectColor(Color{1, 0, 0, 0.8f});
  outline->setEffectDistance({2, 3});
  img->gameObject()->AddComponent<Lift>();
  Frame();

  auto v = img->GenerateMesh();
  ASSERT_EQ(v.size(), 20u);
  // First copy: shifted by (+2, +3), then lifted; tinted with the effect colour times the graphic's alpha.
  EXPECT_EQ(v[0].position, Vector3(-48, -37, 0));
  EXPECT_EQ(v[0].color, (Color{1, 0, 0, 0.4f}));
  EXPECT_EQ(v[12].position, Vector3(-52, -43, 0));  // (-2, -3) copy
  EXPECT_EQ(v[16].position, Vector3(-50, -40, 0));  // the original comes last, on top
  EXPECT_EQ(v[16].color, img->color());

  int before = img->dirtyCount();
  outline->setEnabled(false);
  EXPECT_GT(img->dirtyCount(), before);
  v = img->GenerateMesh();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].position, Vector3(-50, -40, 0));
}

TEST_F(UiGraphicsTest, MaterialFallsBackToTheSharedDefault) {
  auto* canvas = MakeCanvas();
  auto* a = MakeImage(canvas->transform(), "A", {0, 0}, {10, 10});
  auto* b = MakeImage(canvas->transform(), "B", {0, 0}, {10, 10});
  ASSERT_NE(a->material(), nullptr);
  EXPECT_EQ(a->material(), b->material());
  auto own = std::make_shared<Material>("Custom/Glow");
  a->setMaterial(own);
  a->material()->SetFloat("_op_jb", 0.5f);
  EXPECT_EQ(a->material()->GetFloat("_op_jb"), 0.5f);
  EXPECT_EQ(b->material()->GetFloat("_op_jb"), 0.0f);
}

TEST_F(UiGraphicsTest, TextMeshLabelLaysOutVisibleCharactersLeftToRight) {
  auto* go = GameObject::CreateUI("Label", MakeCanvas()->transform());
  go->rectTransform()->setSizeDelta({100, 20});
  auto* label = go->AddComponent<TextMeshLabel>();
  label->setFontSize(10);
  label->setText("a<b>c</b> d");
  auto& info = label->textInfo();
  ASSERT_EQ(info.characterCount, 11);
  int visible = 0;
  for (auto& ch : info.characterInfo) visible += ch.isVisible;
  EXPECT_EQ(visible, 3);
  EXPECT_TRUE(info.characterInfo[1].isTag);
  EXPECT_FALSE(info.characterInfo[1].isVisible);
  // Upper-left alignment: 'a' starts at the left edge, the glyph box 0.2 below to 0.8 above the baseline.
  const auto& a = info.characterInfo[0];
  EXPECT_EQ(a.bottomLeft, Vector3(-50, 0, 0));
  EXPECT_EQ(a.topRight, Vector3(-45, 10, 0));
  EXPECT_FLOAT_EQ(a.baseLine, 2);
  const auto& c = info.characterInfo[4];
  EXPECT_EQ(c.character, U'c');
  EXPECT_EQ(c.bottomLeft.x, -45);  // tags take no room
  EXPECT_EQ(c.vertexIndex, 4);
  const auto& d = info.characterInfo[10];
  EXPECT_EQ(d.bottomLeft.x, -35);  // the space advanced but has no quad
  EXPECT_EQ(d.vertexIndex, 8);
  EXPECT_EQ(info.meshInfo[0].vertices.size(), 12u);
  EXPECT_EQ(label->bounds(), (Rect{-50, 0, 20, 10}));

  label->setRichText(false);
  label->ForceMeshUpdate();
  EXPECT_EQ(label->textInfo().meshInfo[0].vertices.size(), 40u);  // tags are ordinary characters now
}

TEST_F(UiGraphicsTest, TextInATransparentColourSpanKeepsItsRoomInAColourOfAlphaZero) {
  // The usual invisible indent: two characters in a colour with alpha 00, then the visible text.
  auto* go = GameObject::CreateUI("Label", MakeCanvas()->transform());
  go->rectTransform()->setSizeDelta({100, 20});
  auto* label = go->AddComponent<TextMeshLabel>();
  label->setFontSize(10);
  struct Case {
    std::string text;
    std::string visible;
  };
  const Case cases[] = {
      {"<color=#00000000>ab</color>cd", "cd"},
      {"<color=#FF0000FF>ab</color>cd", "abcd"},
      {"<color=#FF0000>ab</color>cd", "abcd"},  // no alpha: opaque
      {"<color=#00000000>a<color=#FFFFFFFF>b</color>c</color>d", "bd"},
      {"</color>ab", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    label->setText(c.text);
    label->ForceMeshUpdate();
    // What a painter shows: the quads whose colour is not fully transparent.
    const auto& info = label->textInfo();
    std::string shown;
    float dx = 0;
    for (auto& ch : info.characterInfo) {
      if (ch.isVisible && info.meshInfo[0].colors32[ch.vertexIndex].a > 0) shown += static_cast<char>(ch.character);
      if (ch.character == U'd') dx = ch.bottomLeft.x;
    }
    EXPECT_EQ(shown, c.visible);
    if (c.text.find('d') != std::string::npos) EXPECT_FLOAT_EQ(dx, -35);  // the hidden ones kept their room
  }
}

TEST_F(UiGraphicsTest, TextDecodesUtf8AndCentresLines) {
  auto* go = GameObject::CreateUI("Label", MakeCanvas()->transform());
  go->rectTransform()->setSizeDelta({200, 100});
  auto* label = go->AddComponent<TextMeshLabel>();
  label->setFontSize(20);
  label->setAlignment(TextAnchor::MiddleCenter);
  label->setText("你好\nabcd");
  auto& info = label->textInfo();
  ASSERT_EQ(info.characterCount, 7);
  EXPECT_EQ(info.characterInfo[0].character, U'你');
  EXPECT_EQ(info.lineCount, 2);
  // Two lines of 20: the block spans y -20..20; wide characters take a whole font size, others half of it,
  // so both lines are 40 wide, centred on x = 0.
  EXPECT_EQ(info.characterInfo[0].topLeft, Vector3(-20, 20, 0));
  EXPECT_EQ(info.characterInfo[3].bottomLeft, Vector3(-20, -20, 0));
  EXPECT_EQ(info.characterInfo[6].topRight, Vector3(20, 0, 0));
}

TEST_F(UiGraphicsTest, TextsWrapAtSpacesAndWideCharactersAndDropWhatFallsOutsideTheirRectangle) {
  auto* go = GameObject::CreateUI("Label", MakeCanvas()->transform());
  go->rectTransform()->setSizeDelta({100, 40});  // x -50..50, y -20..20
  auto* label = go->AddComponent<TextMeshLabel>();
  label->setFontSize(20);
  struct Case {
    const char* text;
    bool wrap;
    std::vector<int> lines;    // line of each code point
    std::vector<bool> visible;  // per code point
  } cases[] = {
      // "ab cd " fits in 60, "efghij" would make it 120: the line breaks after the space.
      {"ab cd efghij", true, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}, {1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1}},
      // Five wide characters fill the line; the sixth starts the next one.
      {"一二三四五六", true, {0, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 1, 1}},
      // A word wider than the line breaks where it meets the edge; the third line lies below the rectangle.
      {"abcdefghijklmnopqrstuvwxyz", true, std::vector<int>(10, 0), std::vector<bool>(26, true)},
      // Without wrapping, what runs past the right edge is outside.
      {"一二三四五六", false, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    label->setEnableWordWrapping(c.wrap);
    label->setText(c.text);
    label->ForceMeshUpdate();
    const auto& info = label->textInfo();
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(info.characterInfo[i].lineNumber, c.lines[i]) << c.text << i;
    if (std::string(c.text).size() == 26) {
      EXPECT_EQ(info.characterInfo[10].lineNumber, 1);
      EXPECT_EQ(info.characterInfo[20].lineNumber, 2);
      EXPECT_TRUE(info.characterInfo[19].isVisible);
      EXPECT_FALSE(info.characterInfo[20].isVisible);  // line 2 spans y -40..-20
      continue;
    }
    for (std::size_t i = 0; i < c.visible.size(); ++i)
      EXPECT_EQ(info.characterInfo[i].isVisible, c.visible[i]) << c.text << i;
  }
}

TEST_F(UiGraphicsTest, TextsAreLaidOutOncePerChangeOfTextSizeOrRectangle) {
  Canvas* canvas = MakeCanvas();
  auto* textGo = GameObject::CreateUI("Text", canvas->transform());
  textGo->rectTransform()->setSizeDelta({200, 50});
  auto* text = textGo->AddComponent<Text>();
  text->setText("花钟");
  auto* labelGo = GameObject::CreateUI("Label", canvas->transform());
  labelGo->rectTransform()->setSizeDelta({900, 120});
  auto* label = labelGo->AddComponent<TextMeshLabel>();
  // An exhibit title of two million characters: laid out once, and only what fits its rectangle has quads.
  label->setFontSize(56);
  label->setText(std::string(2'000'000, 'x'));
  Frame();
  text->GenerateMesh();
  text->GenerateMesh();
  EXPECT_EQ(text->layoutCount(), 1);
  EXPECT_EQ(label->layoutCount(), 1);
  Frame(10);
  text->GenerateMesh();
  EXPECT_EQ(label->layoutCount(), 1);
  EXPECT_EQ(label->textInfo().characterCount, 2'000'000);
  EXPECT_LE(label->textInfo().meshInfo[0].vertices.size(), 4u * 32 * 3);  // 32 cells a line, at most 3 lines touch
  EXPECT_FALSE(label->textInfo().characterInfo.back().isVisible);

  text->setText("花钟");  // the same text
  text->GenerateMesh();
  EXPECT_EQ(text->layoutCount(), 1);
  for (auto change : {+[](Text* t) { t->setText("花钟报时"); }, +[](Text* t) { t->setFontSize(20); },
                      +[](Text* t) { t->rectTransform()->setSizeDelta({300, 50}); }}) {
    const int before = text->layoutCount();
    change(text);
    text->GenerateMesh();
    text->GenerateMesh();
    EXPECT_EQ(text->layoutCount(), before + 1);
  }
  labelGo->rectTransform()->setSizeDelta({600, 120});
  Frame();
  EXPECT_EQ(label->layoutCount(), 2);
}

TEST_F(UiGraphicsTest, EditedLabelVerticesArePushedAndRebuiltOnChange) {
  auto* go = GameObject::CreateUI("Label", MakeCanvas()->transform());
  go->rectTransform()->setSizeDelta({100, 20});
  auto* label = go->AddComponent<TextMeshLabel>();
  label->setText("ab");
  Frame();
  EXPECT_FALSE(label->havePropertiesChanged());

  // An effect bends the first character and pushes the result.
  label->ForceMeshUpdate();
  auto& verts = label->textInfo().meshInfo[0].vertices;
  for (int i = 0; i < 4; ++i) verts[i].y += 7;
  auto beforePush = label->GenerateMesh();
  EXPECT_EQ(beforePush[0].position.y + 7, verts[0].y);
  label->UpdateVertexData();
  auto mesh = label->GenerateMesh();
  ASSERT_EQ(mesh.size(), 8u);
  EXPECT_EQ(mesh[0].position, verts[0]);
  Frame();
  EXPECT_EQ(label->GenerateMesh()[0].position, verts[0]);  // kept while nothing changes

  label->setText("abc");
  EXPECT_TRUE(label->havePropertiesChanged());
  Frame();
  EXPECT_FALSE(label->havePropertiesChanged());
  EXPECT_EQ(label->GenerateMesh().size(), 12u);
  EXPECT_EQ(label->GenerateMesh()[0].position.y, beforePush[0].position.y);
}

TEST_F(UiGraphicsTest, ClassicTextQuadsStartAtTheUpperLeftCorner) {
  auto* go = GameObject::CreateUI("Text", MakeCanvas()->transform());
  go->rectTransform()->setSizeDelta({100, 20});
  auto* text = go->AddComponent<Text>();
  text->setFontSize(10);
  text->setText("<color=#00000000>x</color> y");
  EXPECT_EQ(text->text(), "<color=#00000000>x</color> y");
  auto v = text->GenerateMesh();
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(v[0].position, Vector3(-50, 10, 0));  // upper-left
  EXPECT_EQ(v[1].position, Vector3(-45, 10, 0));  // upper-right
  EXPECT_EQ(v[3].position, Vector3(-50, 0, 0));   // lower-left
}

}  // namespace
