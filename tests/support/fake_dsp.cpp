/*
 * Stands in for the display in tests: each dsp call is logged under its own name, then does just
 * enough for the caller to go on. The creating calls go through MakeObject, which puts a new
 * FakeDisplayObject both in made, which owns it, and in live, which tracks what is still
 * unreleased. The releasing calls go through Release, which takes the object out of live but
 * leaves it in made, so a test can still read the log of a released object.
 */
#include "tests/support/fake_dsp.h"

#include "host/components/display_styles.h"

int FakeDisplay::dspInitDisplay(const DisplayModeRecord* mode) {
    log.Record("dspInitDisplay", mode);
    return answers.Next<int>("dspInitDisplay", 1);
}

void FakeDisplay::dspExitDisplay() {
    log.Record("dspExitDisplay");
}

void FakeDisplay::dspUpdateDisplay(int elapsedMilliseconds) {
    log.Record("dspUpdateDisplay", elapsedMilliseconds);
    // The hook runs after the call is logged, so whatever it calls on this fake appears later in
    // the log than the update itself.
    if (onUpdate) onUpdate(elapsedMilliseconds);
}

void FakeDisplay::dspFlushDisplay() {
    log.Record("dspFlushDisplay");
}

void FakeDisplay::dspReadTextStyle(DisplayTextDesc* out, IniFileClass* ini, const char* section) {
    log.Record("dspReadTextStyle", out, ini, section);
    ReadDisplayTextStyle(out, ini, section);
}

void FakeDisplay::dspReadSurfaceStyle(DisplaySurfaceStyle* out, IniFileClass* ini, const char* section) {
    log.Record("dspReadSurfaceStyle", out, ini, section);
    ReadDisplaySurfaceStyle(out, ini, section);
}

void FakeDisplay::dspGetDisplaySize(int* w, int* h) {
    log.Record("dspGetDisplaySize", w, h);
    if (w) *w = width;
    if (h) *h = height;
}

void FakeDisplayObject::DrawText(const DisplayTextDesc* desc, const DisplayRect* clip) {
    // A null description leaves no entry in the log.
    if (!desc) return;
    // A null Text is logged as an empty string, so DrawnTexts can read argument 0 as text. The
    // colour is widened to 64 bits so that 0xFFFFFFFF is kept as 4294967295 and not -1. No clip is
    // logged as 0, 0, the same as a clip whose left and right are both 0.
    log.Record("DrawText", desc->Text ? desc->Text : "", desc->X, desc->Y, static_cast<int64_t>(desc->Color),
               desc->Flags, clip ? clip->left : 0, clip ? clip->right : 0);
}

// Replays the log in order: DrawText A, Clear, DrawText B gives just B.
std::vector<std::string> FakeDisplayObject::DrawnTexts() const {
    std::vector<std::string> out;
    for (const RecordedCall& call : log.Calls()) {
        if (call.name == "Clear" || call.name == "CopyFrom") out.clear();
        if (call.name == "DrawText") out.push_back(call.Text(0));
    }
    return out;
}

DisplayObject* FakeDisplay::Make(const char* operation) {
    return MakeObject(operation, "surface");
}

FakeDisplayObject* FakeDisplay::MakeObject(const char* operation, const char* kind) {
    // A configured null makes the creation fail. A configured non-null answer lets it go ahead
    // with a new object; the configured pointer itself is not returned.
    if (answers.IsSet(operation)) {
        DisplayObject* answer = answers.Next<DisplayObject*>(operation, nullptr);
        if (!answer) return nullptr;
    }
    auto object = std::make_unique<FakeDisplayObject>();
    object->kind = kind;
    // The objects of this display share one counter, so their order values can be compared: the
    // first BringToFront gives 1, the next 2, whichever object it is called on.
    object->orderCounter = &frontCounter;
    FakeDisplayObject* raw = object.get();
    made.push_back(std::move(object));
    live.insert(raw);
    return raw;
}

std::vector<FakeDisplayObject*> FakeDisplay::Live(const char* kind) const {
    std::vector<FakeDisplayObject*> out;
    // Walks made to keep creation order; live is a set sorted by pointer value.
    for (const auto& object : made)
        if (live.count(object.get()) && object->kind == kind) out.push_back(object.get());
    return out;
}

static void SizeFromFile(FakeDisplay& display, FakeDisplayObject* object, const char* file) {
    if (!object) return;
    object->text = file ? file : "";
    auto found = display.imageSizes.find(object->text);
    object->width = found == display.imageSizes.end() ? 100 : found->second.first;
    object->height = found == display.imageSizes.end() ? 100 : found->second.second;
}

void FakeDisplay::Release(const char* operation, DisplayObject** object) {
    log.Record(operation, object ? static_cast<const void*>(*object) : nullptr);
    if (!object) return;
    // Erasing a pointer that is null or already released changes nothing, so a repeated release
    // just adds a log entry.
    live.erase(*object);
    *object = nullptr;
}

DisplayObject* FakeDisplay::dspLoadBackgroundImage(const char* file) {
    log.Record("dspLoadBackgroundImage", file);
    FakeDisplayObject* object = MakeObject("dspLoadBackgroundImage", "background");
    SizeFromFile(*this, object, file);
    return object;
}
void FakeDisplay::dspReleaseBackgroundImage(DisplayObject** object) { Release("dspReleaseBackgroundImage", object); }
DisplayObject* FakeDisplay::dspCopySurface(DisplayObject* source) {
    log.Record("dspCopySurface", static_cast<const void*>(source));
    FakeDisplayObject* object = MakeObject("dspCopySurface", "copy");
    // Takes over the size but not the text; a null source leaves the copy 0 x 0.
    if (object && source) source->GetSize(&object->width, &object->height);
    return object;
}
DisplayObject* FakeDisplay::dspCreateSurface(int w, int h) {
    log.Record("dspCreateSurface", w, h);
    FakeDisplayObject* object = MakeObject("dspCreateSurface", "surface");
    if (object) {
        object->width = w;
        object->height = h;
    }
    return object;
}
DisplayObject* FakeDisplay::dspLoadImage(const char* file) {
    log.Record("dspLoadImage", file);
    FakeDisplayObject* object = MakeObject("dspLoadImage", "image");
    SizeFromFile(*this, object, file);
    return object;
}
void FakeDisplay::dspReleaseImage(DisplayObject** object) { Release("dspReleaseImage", object); }
DisplayObject* FakeDisplay::dspCreateText(const DisplayTextDesc* desc) {
    log.Record("dspCreateText", static_cast<const void*>(desc));
    // Returns before MakeObject, so no object is made and a configured answer is not asked for.
    if (!desc || !desc->Text || !desc->Text[0] || !desc->FontName[0]) return nullptr;
    FakeDisplayObject* object = MakeObject("dspCreateText", "text");
    if (object) {
        object->text = desc->Text;
        object->x = desc->X;
        object->y = desc->Y;
        // HELLO has 5 characters and comes out 40 wide. The count is in bytes, so a multi-byte
        // character is counted more than once.
        object->width = 8 * static_cast<int>(object->text.size());
        object->height = desc->LineHeight;
        object->color = desc->Color;
        object->visible = desc->Visible != 0;
    }
    return object;
}
void FakeDisplay::dspReleaseText(DisplayObject** object) { Release("dspReleaseText", object); }
DisplayObject* FakeDisplay::dspCreateAnimation(const DisplayAnimationDesc* desc) {
    log.Record("dspCreateAnimation", static_cast<const void*>(desc));
    FakeDisplayObject* object = MakeObject("dspCreateAnimation", "animation");
    // Unlike dspCreateText, a null description still yields an object, at 0, 0 with size 0 x 0 and
    // no text.
    if (object && desc) {
        SizeFromFile(*this, object, desc->AnimationFilename);
        object->x = desc->X;
        object->y = desc->Y;
    }
    return object;
}
void FakeDisplay::dspReleaseSurface(DisplayObject** object) { Release("dspReleaseSurface", object); }
