// The keyboard buffer, the key repeat, and the keyboard fed with key and
// text events as a window system sends them.
#include "platform/keyboard_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// Twenty pushes into 15 places: the first 15 return true and the last five false. A refused
// keystroke is dropped and overwrites nothing, which the later drain shows by going from 15
// straight to 21.
TEST(KeyBuffer, HoldsFifteenKeystrokesFirstInFirstOut) {
  KeyBuffer buffer;
  for (int i = 1; i <= 20; ++i) {
    EXPECT_EQ(buffer.push({i, 0}), i <= KeyBuffer::capacity) << "keystroke " << i;
  }
  EXPECT_EQ(buffer.size(), 15);
  // Take five, add five more: the ring wraps and keeps the order.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(buffer.pop()->character, i);
  // Ten keystrokes are left after the five pops, so 21 to 25 fill the buffer again and 26 is
  // refused.
  for (int i = 21; i <= 26; ++i) EXPECT_EQ(buffer.push({i, 0}), i <= 25) << "keystroke " << i;
  std::vector<int> rest;
  while (std::optional<Keystroke> k = buffer.pop()) rest.push_back(k->character);
  std::vector<int> expected = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 21, 22, 23, 24, 25};
  EXPECT_EQ(rest, expected);
  EXPECT_FALSE(buffer.pop().has_value());

  // One keystroke of each form, scan code and character, waits here, so clear() has something to
  // discard.
  buffer.push({0, 72});
  buffer.push({'a', 0});
  buffer.clear();
  EXPECT_EQ(buffer.size(), 0);
  EXPECT_FALSE(buffer.pop().has_value());
  EXPECT_TRUE(buffer.push({'b', 0}));
  EXPECT_EQ(buffer.pop()->character, 'b');
}

// ---------------------------------------------------------------------------
// Typematic

TEST(Typematic, RepeatsAfterTheDelayAtTheRate) {
  enum class Op { press, pressTextKey, attach, release, rate, due };
  struct Step {
    Op op;
    // Read for press, pressTextKey and due; in the other steps it just shows where they fall in
    // the sequence.
    std::uint64_t timeMs;  // press time or query time
    int value;             // scancode, or expected repeats for due
    // Used by Op::rate alone, which in turn ignores value.
    int delay = 0, perSecond = 0;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // At 30 a second, repeat n (from 0) falls n * 1000 / 30 ms after the delay, cut to whole
  // milliseconds: 1250, 1283, 1316 (66.7 becomes 66), and so on to 2250. That last query covers
  // repeats 0 to 30, and three were already reported, hence 28. In the attach case the delay runs
  // from the press at 0, not from the attach at 100, so 250 and 283 both lie before 300. At 10 a
  // second, 700 to 1500 holds nine repeats.
  const Case cases[] = {
      {"250 ms then 30 a second",
       {{Op::press, 1000, 7},
        {Op::due, 1000, 0},
        {Op::due, 1249, 0},
        {Op::due, 1250, 1},
        {Op::due, 1282, 0},
        {Op::due, 1283, 1},  // 1000 / 30 = 33.3 ms later
        {Op::due, 1316, 1},
        {Op::due, 2250, 28},  // 31 in the first 1001 ms after the delay
        {Op::release, 2251, 7},
        {Op::due, 5000, 0}}},
      {"release of another key keeps the repeat",
       {{Op::press, 0, 7}, {Op::release, 10, 8}, {Op::due, 300, 2}}},
      {"a new key takes over and starts its own delay",
       {{Op::press, 0, 7},
        {Op::press, 200, 8},
        {Op::due, 300, 0},
        {Op::due, 450, 1},
        {Op::release, 451, 7},
        {Op::due, 484, 1}}},
      {"a text key repeats once its keystroke is attached",
       {{Op::pressTextKey, 0, 7}, {Op::due, 100, 0}, {Op::attach, 100, 0}, {Op::due, 300, 2}}},
      {"slower rate and longer delay",
       {{Op::rate, 0, 0, 500, 10},
        {Op::press, 0, 7},
        {Op::due, 499, 0},
        {Op::due, 500, 1},
        {Op::due, 599, 0},
        {Op::due, 600, 1},
        {Op::due, 1500, 9}}},
      {"rate 0 never repeats", {{Op::rate, 0, 0, 250, 0}, {Op::press, 0, 7}, {Op::due, 10000, 0}}},
      {"setting the rate forgets the held key",
       {{Op::press, 0, 7}, {Op::rate, 100, 0, 250, 30}, {Op::due, 1000, 0}}},
  };
  for (const Case& c : cases) {
    Typematic t;
    // Each case starts from a new Typematic at this rate; a case with its own Op::rate step
    // replaces it.
    t.setRate(250, 30);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      switch (s.op) {
        case Op::press:
          t.press(s.value, Keystroke{0, 72}, s.timeMs);
          break;
        case Op::pressTextKey:
          // A press with no keystroke yet: the key is held, but nothing repeats until attach()
          // supplies one.
          t.press(s.value, std::nullopt, s.timeMs);
          break;
        case Op::attach:
          t.attach({'a', 0});
          break;
        case Op::release:
          t.release(s.value);
          break;
        case Op::rate:
          t.setRate(s.delay, s.perSecond);
          break;
        case Op::due:
          // due() reports the repeats since the previous query and uses them up, so the expected
          // values depend on the order of the steps.
          EXPECT_EQ(t.due(s.timeMs), s.value) << c.name << ", step " << i;
          break;
      }
    }
  }
}

TEST(Typematic, ThirtyRepeatsInEachSecondWhenPolledEveryMillisecond) {
  Typematic t;
  t.setRate(250, 30);
  t.press(7, Keystroke{'x', 0}, 0);
  int total = 0;
  std::vector<int> perSecond;
  // Polling starts at the press, not after the delay, so a repeat that came too early would be
  // added to the first count and make it more than 30.
  for (std::uint64_t ms = 0; ms < 250 + 3000; ++ms) {
    total += t.due(ms);
    // Closes a window of 1000 polls: 250 to 1249, then 1250 to 2249, then 2250 to 3249, the last
    // poll of the loop. The second condition keeps out ms = 249, where the remainder is 0 too but
    // no window has passed.
    if ((ms + 1 - 250) % 1000 == 0 && ms >= 250) {
      perSecond.push_back(total);
      total = 0;
    }
  }
  EXPECT_EQ(perSecond, (std::vector<int>{30, 30, 30}));
  ASSERT_TRUE(t.held().has_value());
  EXPECT_EQ(t.held()->character, 'x');
}

TEST(Typematic, TellsWhenTheNextRepeatFallsDue) {
  struct Case {
    int delayMs, perSecond;
  };
  for (Case c : {Case{250, 30}, Case{500, 10}, Case{0, 7}, Case{1000, 2}}) {
    Typematic t;
    t.setRate(c.delayMs, c.perSecond);
    EXPECT_FALSE(t.nextDueMs().has_value()) << "no key held";
    // Pressed at 1000 rather than 0 so that the unsigned at - 1 below cannot wrap, even with the
    // delay of 0.
    t.press(30, Keystroke{'x', 0}, 1000);
    // Each announced moment is the first at which due() reports a repeat.
    for (int n = 0; n < 5; ++n) {
      ASSERT_TRUE(t.nextDueMs().has_value());
      const std::uint64_t at = *t.nextDueMs();
      // The earlier moment has to be asked first, since due(at) takes the repeat and moves
      // nextDueMs() on to the following one.
      EXPECT_EQ(t.due(at - 1), 0) << c.delayMs << "/" << c.perSecond << " repeat " << n;
      EXPECT_EQ(t.due(at), 1) << c.delayMs << "/" << c.perSecond << " repeat " << n;
    }
    t.release(30);
    EXPECT_FALSE(t.nextDueMs().has_value()) << "released";
  }
  Typematic off;
  off.setRate(250, 0);
  off.press(30, Keystroke{'x', 0}, 0);
  EXPECT_FALSE(off.nextDueMs().has_value()) << "repeat turned off";
}

// ---------------------------------------------------------------------------
// Keyboard: key and text events as a window system sends them

// One event, in the order the window system delivers them.
struct Event {
  enum Kind { down, systemRepeat, text, up, otherEvent, focusLost, pollAt } kind;
  // Which fields count depends on the kind: down uses all but typed, up the scancode, text the
  // typed bytes and pollAt the time. The defaults let a kind that needs none be written as
  // {Event::focusLost}.
  int scancode = 0;
  KeyMeaning meaning = {};
  bool modifier = false;
  const char* typed = "";
  std::uint64_t ms = 0;
};

Event down(int scancode, KeyMeaning meaning, std::uint64_t ms, bool modifier = false) {
  return {Event::down, scancode, meaning, modifier, "", ms};
}
Event typed(const char* text) { return {Event::text, 0, {}, false, text, 0}; }
Event up(int scancode) { return {Event::up, scancode, {}, false, "", 0}; }
Event pollAt(std::uint64_t ms) { return {Event::pollAt, 0, {}, false, "", ms}; }
Event other() { return {Event::otherEvent, 0, {}, false, "", 0}; }

// Feeds the events to a new Keyboard and appends one action to actions for each key down.
// Keystrokes are popped after the last event, so they pile up as in a program that does not read,
// and those beyond the buffer's capacity are lost.
std::vector<Keystroke> run(const std::vector<Event>& events, std::vector<KeyAction>* actions) {
  Keyboard keyboard;
  std::vector<Keystroke> out;
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::down:
        actions->push_back(keyboard.keyDown(e.scancode, e.meaning, e.modifier, e.ms));
        break;
      case Event::systemRepeat:
        keyboard.systemRepeat();
        break;
      case Event::text:
        keyboard.text(e.typed);
        break;
      case Event::up:
        keyboard.keyUp(e.scancode);
        break;
      case Event::otherEvent:
        keyboard.settleKeypad();
        break;
      case Event::focusLost:
        keyboard.focusLost();
        break;
      case Event::pollAt:
        // A poll first settles a keypad key still waiting for text, and then adds the repeats due
        // by that time.
        keyboard.settleKeypad();
        keyboard.addRepeats(e.ms);
        break;
    }
  }
  while (std::optional<Keystroke> k = keyboard.pop()) out.push_back(*k);
  return out;
}

TEST(Keyboard, TurnsKeyAndTextEventsIntoKeystrokes) {
  const KeyMeaning enter{KeyAction::keystroke, {13, 0}};
  const KeyMeaning letter{KeyAction::none, {}};
  // What this key types is open when it goes down: text that follows makes it the digit, and any
  // other event or a poll makes it this keystroke.
  const KeyMeaning keypadUp{KeyAction::keypad, {0, 72}};
  const KeyMeaning fullScreen{KeyAction::toggleFullScreen, {}};
  const Keystroke up8{0, 72}, cr{13, 0}, a{'a', 0}, eight{'8', 0};
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<Keystroke> expected;
  };
  // The poll times follow the 250 ms delay: a held letter types once, then repeats at 250 and 283,
  // giving three. In the cases that stop a repeat, the stopping event comes before 250, so the
  // single Enter is the press itself. In the ASCII case the control byte, the two bytes of the
  // accented letter and 0x7F drop out, leaving space, z and tilde. Enter held until 5000 would
  // give 143 repeats after its press, far more than the buffer takes.
  const Case cases[] = {
      {"a key with a keystroke types it once", {down(1, enter, 0), up(1), pollAt(2000)}, {cr}},
      {"a character comes from its text", {down(2, letter, 0), typed("a"), up(2)}, {a}},
      {"held, the text's character repeats (250 ms, then 30 a second)",
       {down(2, letter, 0), typed("a"), pollAt(249), pollAt(250), pollAt(283), up(2), pollAt(1000)},
       {a, a, a}},
      {"the system's repeats and their text are ignored",
       {down(2, letter, 0), typed("a"), {Event::systemRepeat}, typed("a"), pollAt(100)},
       {a}},
      {"keypad key without text gives the extended keystroke",
       {down(3, keypadUp, 0), other(), up(3)},
       {up8}},
      {"keypad key followed by text (NumLock on) types the digit",
       {down(3, keypadUp, 0), typed("8"), up(3)},
       {eight}},
      {"a keypad digit held repeats the digit",
       {down(3, keypadUp, 0), typed("8"), pollAt(250)},
       {eight, eight}},
      {"a pending keypad key settles at the next poll", {down(3, keypadUp, 0), pollAt(1)}, {up8}},
      {"a modifier going down stops the held key's repeat",
       {down(1, enter, 0), down(4, letter, 100, true), pollAt(1000)},
       {cr}},
      {"a lost focus stops the repeat",
       {down(1, enter, 0), {Event::focusLost}, pollAt(1000)},
       {cr}},
      {"Alt+Enter types nothing and stops the repeat",
       {down(1, enter, 0), down(5, fullScreen, 10), pollAt(1000)},
       {cr}},
      {"printable ASCII, the space to the tilde, is typed; other text is left out",
       {typed("\x01 \xC3\xA9z~\x7F")},
       {{' ', 0}, {'z', 0}, {'~', 0}}},
      {"the buffer keeps 15 of a long repeat",
       {down(1, enter, 0), pollAt(5000)},
       std::vector<Keystroke>(KeyBuffer::capacity, cr)},
  };
  for (const Case& c : cases) {
    std::vector<KeyAction> actions;
    std::vector<Keystroke> got = run(c.events, &actions);
    // Fatal on purpose: the loop below indexes both vectors by got's size.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].character, c.expected[i].character) << c.name << " #" << i;
      EXPECT_EQ(got[i].scan, c.expected[i].scan) << c.name << " #" << i;
    }
  }
  std::vector<KeyAction> actions;
  // Only the actions matter here, so the returned keystrokes are dropped.
  run({down(1, enter, 0), down(5, fullScreen, 10), down(6, {KeyAction::screenshot, {}}, 20)},
      &actions);
  EXPECT_EQ(actions, (std::vector<KeyAction>{KeyAction::keystroke, KeyAction::toggleFullScreen,
                                             KeyAction::screenshot}));
}

}  // namespace
}  // namespace platform
