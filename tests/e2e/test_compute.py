"""The calculation reached through the form: texts typed with real keys, the result line read
back from the result field."""

import pyatspi

from e2ecase import SessionCase
from pelk_e2e import FREQUENCY, LADDER, LENGTH, RESULT, TWINLEAD

# name, frequency text, length text, feed line, result line, length text after Compute
ROWS = [
    ("ladder_7_15_135", "7.15", "135", LADDER,
     "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9", "135."),
    ("twinlead_7_15_135", "7.15", "135", TWINLEAD,
     "26.8  81.8  136.9  191.9  246.9  302.0  357.0  412.0", "135."),
    ("ladder_one_wavelength", "4", "234", LADDER,
     "55.4  166.1  276.9  387.6  498.4  609.1  719.9  830.6", "234."),
    ("twinlead_one_wavelength", "4", "234", TWINLEAD,
     "49.2  147.6  245.9  344.3  442.7  541.1  639.4  737.8", "234."),
    ("short_dipole_lifted", "3.5", "60", LADDER,
     "50.1  176.6  303.2  429.8  556.3  682.9  809.5  936.1", "60."),
    ("long_dipole_folded", "28.4", "135", LADDER,
     "7.2  22.8  38.4  54.0  69.6  85.2  100.8  116.4", "135."),
    ("zero_length", "7.15", "0", LADDER,
     "31.0  92.9  154.9  216.9  278.8  340.8  402.7  464.7", "0."),
    ("below_fold", "7.15", "65.4", LADDER,
     "0.1  62.0  124.0  185.9  247.9  309.9  371.8  433.8", "65.4"),
    ("above_fold", "7.15", "66.5", LADDER,
     "60.1  122.0  184.0  245.9  307.9  369.8  431.8  493.8", "66.5"),
    ("negative_frequency", "-7.15", "135", LADDER,
     "-24.5  -86.4  -148.4  -210.3  -272.3  -334.3  -396.2  -458.2", "135."),
    ("negative_length", "7.15", "-135", LADDER,
     "24.5  86.4  148.4  210.3  272.3  334.3  396.2  458.2", "-135."),
]


class Calculation(SessionCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.app = cls.session.launch().ready()

    def enter(self, name, text):
        # A lone "-" is no number and the length check would say so: type the digits first,
        # then put the sign in front, so that every text on the way is accepted.
        if text.startswith("-"):
            self.app.set_field(name, text[1:])
            self.session.key("Home")
            self.session.type_text("-")
        else:
            self.app.set_field(name, text)

    def fill(self, frequency, length, line):
        self.app.click(self.app.find(line))
        self.enter(FREQUENCY, frequency)
        self.enter(LENGTH, length)

    def test_table_by_enter(self):
        for name, frequency, length, line, result, length_after in ROWS:
            with self.subTest(name):
                self.fill(frequency, length, line)
                self.session.key("Return")
                self.app.wait_text(RESULT, result)
                self.assertEqual(self.app.text(LENGTH), length_after)
                self.assertEqual(self.app.text(FREQUENCY), frequency)
                self.assertTrue(self.app.has_state(self.app.find(line), pyatspi.STATE_CHECKED))

    def test_enter_button_and_menu_give_the_same_line(self):
        result = "26.8  81.8  136.9  191.9  246.9  302.0  357.0  412.0"

        def enter():
            self.session.key("Return")

        def button():
            # A click where the button is on the screen; it must lie inside the window as
            # the window opens, which is sized to hold the whole form.
            self.app.click(self.app.find("Compute", role=pyatspi.ROLE_PUSH_BUTTON))

        def menu():
            self.session.key("alt+f", "c")

        for name, compute in [("enter", enter), ("compute_button", button),
                              ("file_compute", menu)]:
            with self.subTest(name):
                self.fill("7.15", "135", TWINLEAD)
                # Text typed into the result field is replaced by the next Compute.
                self.app.set_field(RESULT, "typed over")
                self.app.wait_text(RESULT, "typed over")
                compute()
                self.app.wait_text(RESULT, result)
