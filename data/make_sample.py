#!/usr/bin/env python3
"""Writes the sample flower database, bulbs.dat and bulbs2.dat, from the table below.

The table is the one place where the facts about the sample plants live; both
files are generated from it byte for byte, one line per plant in each file, in
table order. Run it after changing the table:

    data/make_sample.py            # rewrites data/bulbs.dat and data/bulbs2.dat
    data/make_sample.py --check    # fails when the files differ from the table

Every text is checked before anything is written: printable ASCII without a
double quote (the line format has no escape for one), short enough for its
place on the screens, never ending in the cell before the next field's column
on the two list screens (it would run into that field), and, for the sort
file, made of the words the searches and the uses window offer, with the
genus in every Names so that a search by genus finds the whole genus.
"""

from __future__ import annotations

import argparse
import sys
from dataclasses import dataclass, replace
from pathlib import Path

DATA_FOLDER = Path(__file__).resolve().parent
CULTURAL_FILE = "bulbs.dat"
SORT_FILE = "bulbs2.dat"
LINE_END = b"\r\n"
PLANT_CLASS = "BULB"
# A cross-reference names a text that finds the other plants by common name.
REFER_TO_START = "See "

# The words the Light/Color/Season search window suggests.
LIGHT_WORDS = ("Sun", "Part Sun", "Shade")
COLOUR_WORDS = ("Yes", "Red", "Orange", "Yellow", "White", "Pink", "Blue", "Purple")
SEASON_WORDS = ("Spring", "Summer", "Fall")
# The sorting words of the uses window.
USE_WORDS = ("Bedding", "Low Edging", "Container", "Groundcover", "Everlasting", "Cut Flower",
             "Background", "Border", "Fragrance", "Rock Garden", "Vine")

# Room on screen: the cultural page writes CommonName from column 15 and
# BotanicalName from column 45, the notes from column 8; the selection list
# writes Uses from column 18, Names from 35 and LightColorSeason from 58.
MAX_COMMON_NAME = 29
MAX_BOTANICAL_NAME = 35
MAX_REFER_TO = 20
MAX_NOTE = 73
# The sort form's Uses bar holds 26; on the selection list a Uses longer than
# its 17 cells pushes Names onto the next row, as a long Names pushes
# LightColorSeason.
MAX_USES = 26
MAX_LIGHT_COLOR_SEASON = 23
MAX_NAMES_ON_ONE_ROW = 23
MAX_NAMES = 46
HEIGHT_RANGE = range(1, 100)

# Where the two list screens start each field: the selection list of choices
# 1 to 4 (after Class and Height, whose widths are fixed) and the flower
# listing of choice 6.
SCREEN_COLUMNS = 80
SELECTION_LIST_COLUMNS = (("Uses", 18), ("Names", 35), ("LightColorSeason", 58))
FLOWER_LISTING_COLUMNS = (("common name", 1), ("botanical name", 20), ("refer-to", 40),
                          ("Class", 60))


@dataclass(frozen=True)
class Care:
    """The growing notes of a CulturalRecord, in file order."""
    sowing: tuple[str, str]
    germination: str
    transplanting: str
    soil: str
    propagation: tuple[str, str, str]
    comments: tuple[str, str, str]


@dataclass(frozen=True)
class Plant:
    common: str
    botanical: str
    care: Care
    light: str
    colour: str
    season: str
    height: int  # inches
    uses: str
    refer_to: str = ""
    names: str = ""  # "Common / Genus" when not given

    def sort_names(self) -> str:
        return self.names or f"{self.common} / {self.botanical.split()[0]}"

    def light_color_season(self) -> str:
        return f"{self.light}, {self.colour}, {self.season}"

    def cultural_fields(self) -> list[str]:
        care = self.care
        return [self.common, self.refer_to, self.botanical, PLANT_CLASS, *care.sowing,
                care.germination, care.transplanting, care.soil, *care.propagation,
                *care.comments]

    def sort_fields(self) -> list[str | int]:
        return [self.light_color_season(), self.height, self.sort_names(), self.uses,
                PLANT_CLASS]


def with_comments(care: Care, *comments: str) -> Care:
    """A group's care notes with comments of the plant's own."""
    return Care(care.sowing, care.germination, care.transplanting, care.soil, care.propagation,
                comments)


# --- Care shared by the members of a group -----------------------------------

HYBRID_TULIP = Care(
    sowing=("Set bulbs 6 to 8 in. deep, pointed end up, 4 to 6 in. apart.",
            "Plant in mid to late fall, once the soil has cooled below 60 F."),
    germination="Roots grow in fall; shoots break ground in early spring after the chill.",
    transplanting="Move only while dormant, after the leaves have turned yellow.",
    soil="Sharply drained, fertile, neutral to slightly alkaline; no wet feet.",
    propagation=("Offsets form around the mother bulb; lift and part them in early summer.",
                 "Grow the offsets on in a nursery bed; they bloom in 2 to 3 years.",
                 "Seed takes 5 years or more to bloom and does not come true."),
    comments=(),
)
TULIP_HARDINESS = "Hardy in zones 3 to 8; needs 12 to 16 weeks of winter cold to bloom."
TULIP_TOXICITY = "Bulbs are toxic to cats and dogs and may irritate the skin."

DAFFODIL = Care(
    sowing=("Set bulbs 6 in. deep and 6 in. apart, pointed end up.",
            "Plant in early fall, 4 to 6 weeks before the ground freezes."),
    germination="Roots form in fall; shoots appear in late winter or early spring.",
    transplanting="Divide or move after the foliage yellows, or in the green after bloom.",
    soil="Well-drained, moderately fertile; tolerates clay if it does not stay wet.",
    propagation=("Clumps increase by offsets; divide every 4 to 5 years when bloom falls.",
                 "Replant divisions at once, or dry and store them until fall.",
                 "Seed takes 5 to 7 years to flower; growers also use twin-scaling."),
    comments=(),
)
DAFFODIL_TOXICITY = "All parts are poisonous to people and pets; deer and rodents avoid them."

CROCUS = Care(
    sowing=("Set corms 3 to 4 in. deep and 3 in. apart, pointed tip up.",
            "Plant in September or October, before the ground freezes."),
    germination="Roots form in fall; flowers push up as the snow melts.",
    transplanting="Lift and move the corms when the leaves have withered.",
    soil="Light, well-drained, moderately fertile; dislikes wet winter soil.",
    propagation=("New corms form on top of the old one, with small cormels around it.",
                 "Divide crowded clumps in early summer and replant at once.",
                 "Seed sown as soon as it ripens blooms in about 3 years."),
    comments=(),
)

ALLIUM = Care(
    sowing=("Set bulbs 2 to 3 times their own height deep, pointed end up.",
            "Plant in early to mid fall, 4 weeks or more before the ground freezes."),
    germination="Leaves in early spring; flowers in late spring or early summer.",
    transplanting="Move while dormant, once the leaves and stalk have died down.",
    soil="Well-drained, average to fertile; rots in soggy ground.",
    propagation=("Offset bulbs form beside the main bulb; lift and part them in summer.",
                 "Some kinds also make small bulbils that grow on to bloom in 2 years.",
                 "Seed germinates after a winter outdoors; flowers in 2 to 4 years."),
    comments=(),
)
ALLIUM_TOXICITY = "Onion family: toxic to cats and dogs; deer and rodents leave it alone."


def allium(planting: str, *comments: str) -> Care:
    """The alliums' care, with a depth and spacing that suit the size of the kind."""
    return replace(ALLIUM, sowing=(planting, ALLIUM.sowing[1]), comments=comments)


LILY = Care(
    sowing=("Set bulbs 6 to 8 in. deep, about 3 times their height, 12 in. apart.",
            "Plant in fall or early spring; never let the scales dry out."),
    germination="Shoots emerge in mid spring; stem roots form above the bulb.",
    transplanting="Move clumps in fall after the stems die; replant the bulbs at once.",
    soil="Deep, humus-rich, well-drained; cool shaded roots and head in the sun.",
    propagation=("Scaling: snap outer scales, keep in damp peat; bulblets form in weeks.",
                 "Divide crowded clumps in fall; some kinds make bulbils on the stem.",
                 "Seed is slow, 2 to 4 years to bloom; hybrids do not come true."),
    comments=(),
)
LILY_TOXICITY = "All parts, pollen too, cause kidney failure in cats; keep well away."

DAHLIA = Care(
    sowing=("Lay tubers flat 4 to 6 in. deep with the eye up, 18 to 24 in. apart.",
            "Plant after the last frost, once the soil has warmed to 60 F."),
    germination="Shoots appear 2 to 4 weeks after planting; do not water until then.",
    transplanting="Start tubers in pots 4 weeks early and set out after the last frost.",
    soil="Rich, loose, well-drained; feed lightly and water deeply in summer.",
    propagation=("Divide the clump in spring; every division needs an eye and crown.",
                 "Take cuttings from shoots of tubers started early indoors.",
                 "Seed blooms the first summer but does not come true."),
    comments=(),
)
DAHLIA_STORAGE = "Lift after frost blackens the leaves; store in peat at 40 to 50 F."
DAHLIA_TOXICITY = "Mildly toxic to cats and dogs: stomach upset and skin irritation."

GLADIOLUS = Care(
    sowing=("Set corms 4 to 6 in. deep and 6 in. apart, pointed end up.",
            "Plant from the last frost every 2 weeks until midsummer for a long show."),
    germination="Shoots appear in 2 to 3 weeks; flowers open 70 to 90 days after planting.",
    transplanting="Not moved in growth; lift the corms in fall when the leaves yellow.",
    soil="Sandy or loamy, well-drained, fertile; keep moist while spikes form.",
    propagation=("A new corm forms on the old one each year; discard the shrivelled one.",
                 "Cormels round the base grow to blooming size in 2 to 3 years.",
                 "Seed is used only for breeding; it does not come true."),
    comments=(),
)
# Murielae needs a long warm season: one planting, started early where summers are short.
LATE_GLADIOLUS = replace(
    GLADIOLUS,
    sowing=(GLADIOLUS.sowing[0],
            "Plant once, in late spring when the soil is warm; do not stagger."),
    germination="Shoots show in 2 to 3 weeks; blooms 3 to 4 months later, in late summer.",
    transplanting="In short summers, start corms in pots 6 weeks before the last frost.",
)
GLADIOLUS_STORAGE = "Elsewhere lift in fall; cure 2 weeks in the air, store dry at 40 to 50 F."
GLADIOLUS_TOXICITY = "Toxic to cats and dogs if eaten, the corms most of all."

SMALL_SPRING_BULB = Care(
    sowing=("Set bulbs 3 to 4 in. deep and 3 in. apart, in groups of 25 or more.",
            "Plant in early fall, as soon as bulbs are available."),
    germination="Leaves come up in early spring; the flowers follow within weeks.",
    transplanting="Move clumps in the green, right after flowering, or when dormant.",
    soil="Well-drained, humus-rich; does well under deciduous trees.",
    propagation=("Offsets soon form clumps; lift and divide them after the leaves fade.",
                 "Self-sows freely; seedlings bloom in 2 to 3 years.",
                 "Sow seed when ripe in summer; leave the pots outdoors over winter."),
    comments=(),
)

TENDER_CORM = Care(
    sowing=("Set corms 2 to 3 in. deep and 3 to 4 in. apart, pointed end up.",
            "Zones 9 to 10: plant in fall. Colder: plant in spring after frost."),
    germination="Shoots appear in 2 to 4 weeks; bloom about 12 weeks from planting.",
    transplanting="Grow in pots in cold areas and set them out when frost is past.",
    soil="Sandy, sharply drained; water in growth, keep dry when dormant.",
    propagation=("Cormels form round the base of the new corm; grow them on in pots.",
                 "Cormels reach blooming size in 2 years.",
                 "Seed sown in spring blooms in 1 to 3 years, by kind."),
    comments=(),
)
TENDER_CORM_STORAGE = "Where not hardy, lift when the leaves die; store dry and frost-free."

# --- The plants, in file order ------------------------------------------------

PLANTS: tuple[Plant, ...] = (
    Plant("Single Early Tulip", "Tulipa Single Early Group",
          with_comments(HYBRID_TULIP, TULIP_HARDINESS,
                        "First of the big tulips; short stiff stems stand up to spring wind.",
                        TULIP_TOXICITY),
          "Sun", "Yes", "Spring", 12, "Bedding, Border", "See Tulip"),
    Plant("Triumph Tulip", "Tulipa (Triumph Group)",
          with_comments(HYBRID_TULIP, TULIP_HARDINESS,
                        "Mid-season, on 16 to 20 in. stems; the widest choice of colours.",
                        TULIP_TOXICITY),
          "Sun", "Yes", "Spring", 18, "Cut Flower, Bedding", "See Tulip"),
    Plant("Darwin Tulip", "Tulipa Darwin Hybrid Group",
          with_comments(HYBRID_TULIP, TULIP_HARDINESS,
                        "Huge blooms on tall stems; comes back for more years than most.",
                        TULIP_TOXICITY),
          "Sun", "Yes", "Spring", 24, "Border, Cut Flower", "See Tulip"),
    Plant("Lily-flowering Tulip", "Tulipa Lily-flowered Group",
          with_comments(HYBRID_TULIP, TULIP_HARDINESS,
                        "Late spring; slim pointed petals that flare outward like a lily.",
                        TULIP_TOXICITY),
          "Sun", "Yes", "Spring", 22, "Cut Flower, Border", "See Tulip"),
    Plant("Parrot Tulip", "Tulipa Parrot Group",
          with_comments(HYBRID_TULIP, TULIP_HARDINESS,
                        "Late; ruffled, streaked petals. Heavy heads may need shelter.",
                        TULIP_TOXICITY),
          "Sun", "Yes", "Spring", 20, "Cut Flower, Border", "See Tulip"),
    Plant("Peony Tulip", "Tulipa Double Late Group",
          with_comments(HYBRID_TULIP, TULIP_HARDINESS,
                        "Late; fully double blooms like peonies, lasting up to three weeks.",
                        TULIP_TOXICITY),
          "Sun", "Yes", "Spring", 18, "Border, Cut Flower", "See Tulip"),
    Plant("Single Late Tulip", "Tulipa Single Late Group",
          with_comments(HYBRID_TULIP, TULIP_HARDINESS,
                        "Among the last to bloom; oval cups on tall stems, near-black kinds too.",
                        TULIP_TOXICITY),
          "Sun", "Yes", "Spring", 26, "Border, Cut Flower", "See Tulip"),
    Plant("Fringed Tulip", "Tulipa (Fringed Group)",
          with_comments(HYBRID_TULIP, TULIP_HARDINESS,
                        "Mid to late spring; petal edges cut into a fine, crystal-like fringe.",
                        TULIP_TOXICITY),
          "Sun", "Yes", "Spring", 20, "Cut Flower, Border", "See Tulip"),
    Plant("Viridiflora Tulip", "Tulipa Viridiflora Group",
          with_comments(HYBRID_TULIP, TULIP_HARDINESS,
                        "Late; a green flame up each petal. Flowers last longer than most.",
                        TULIP_TOXICITY),
          "Sun", "Yes", "Spring", 20, "Cut Flower, Border", "See Tulip"),
    Plant("Waterlily Tulip", "Tulipa Kaufmanniana Group",
          with_comments(HYBRID_TULIP, TULIP_HARDINESS,
                        "Earliest of all; low flowers open flat in sun like a waterlily.",
                        TULIP_TOXICITY),
          "Sun", "Yes", "Spring", 8, "Rock Garden, Container", "See Tulip"),
    Plant("Emperor Tulip", "Tulipa Fosteriana Group",
          with_comments(HYBRID_TULIP, TULIP_HARDINESS,
                        "Early; huge blooms on sturdy stems. Often returns for several years.",
                        TULIP_TOXICITY),
          "Sun", "Yes", "Spring", 16, "Bedding, Border", "See Tulip"),
    Plant("Greigii Tulip", "Tulipa greigii",
          with_comments(HYBRID_TULIP, TULIP_HARDINESS,
                        "Early to mid spring; maroon-striped leaves. Returns if well drained.",
                        TULIP_TOXICITY),
          "Sun", "Yes", "Spring", 10, "Rock Garden, Container", "See Tulip"),
    Plant("Species Tulip", "Tulipa tarda",
          Care(sowing=("Set bulbs 4 to 5 in. deep and 3 to 4 in. apart.",
                       "Plant in fall, from September until the ground freezes."),
               germination="Leaves appear in early spring; flowers follow in mid spring.",
               transplanting="Move while dormant in summer; it resents wet summer soil.",
               soil="Gritty, sharply drained, poor to average; dry in summer.",
               propagation=("Makes offsets freely and spreads into wide clumps.",
                            "Divide clumps in early summer after the leaves wither.",
                            "Seed comes true; sow in fall outdoors, bloom in 4 years."),
               comments=("Hardy in zones 4 to 8. Yellow stars with white tips, 3 to 6 per stem.",
                         "Opens flat in sun and closes at night; naturalizes for decades.",
                         TULIP_TOXICITY)),
          "Sun", "Yellow", "Spring", 6, "Rock Garden", "See Tulip"),
    Plant("Daffodil", "Narcissus pseudonarcissus hybrids",
          with_comments(DAFFODIL,
                        "Hardy in zones 3 to 8. Trumpet as long as or longer than petals.",
                        "Let leaves die back naturally; do not knot or cut them for 6 weeks.",
                        DAFFODIL_TOXICITY),
          "Sun", "Yellow", "Spring", 16, "Border, Cut Flower", names="Daffodil / Narcissus"),
    Plant("Large-cupped Daffodil", "Narcissus Large-cupped hybrids",
          with_comments(DAFFODIL,
                        "Hardy in zones 3 to 8. Cup over a third as long as the petals; easy.",
                        "Stand cut stems alone overnight first; their sap wilts other flowers.",
                        DAFFODIL_TOXICITY),
          "Sun", "Yes", "Spring", 16, "Cut Flower, Border", "See Daffodil"),
    Plant("Small-cupped Daffodil", "Narcissus Small-cupped hybrids",
          with_comments(DAFFODIL,
                        "Hardy in zones 3 to 8. Cup no more than a third as long as the petals.",
                        "Mid to late spring; white or coloured petals round a contrasting cup.",
                        DAFFODIL_TOXICITY),
          "Sun", "Yes", "Spring", 16, "Border, Cut Flower", "See Daffodil"),
    Plant("Double Daffodil", "Narcissus Double hybrids",
          with_comments(DAFFODIL,
                        "Hardy in zones 3 to 8. Doubled petals, cup or both; some very fragrant.",
                        "Heavy heads bend in rain; buds may fail to open after a dry spring.",
                        DAFFODIL_TOXICITY),
          "Sun", "Yes", "Spring", 16, "Cut Flower, Border", "See Daffodil"),
    Plant("Jonquil", "Narcissus jonquilla",
          with_comments(DAFFODIL, "Hardy in zones 4 to 9; thrives in hot summers better than most.",
                        "Clusters of small sweet-scented flowers over rushlike leaves.",
                        DAFFODIL_TOXICITY),
          "Sun", "Yellow", "Spring", 12, "Fragrance, Cut Flower", "See Daffodil"),
    Plant("Paperwhite", "Narcissus papyraceus 'Ziva'",
          Care(sowing=("Outdoors: set bulbs 4 to 5 in. deep and 4 in. apart in fall.",
                       "Indoors: set on pebbles in water, necks showing; no chilling needed."),
               germination="Roots form within a week; flowers open 4 to 6 weeks after starting.",
               transplanting="Forced bulbs are spent; discard them or plant out in mild areas.",
               soil="Outdoors well-drained; indoors pebbles with water just under the bulbs.",
               propagation=("Offsets, in zones where it grows outdoors.",
                            "Divide clumps in summer when dormant.",
                            "Bought bulbs are the usual source for forcing."),
               comments=("Blooms in winter, forced indoors, or outdoors in zones 8 to 11.",
                         "Strong musky scent; start a pot every 2 weeks for months of bloom.",
                         DAFFODIL_TOXICITY)),
          # Blooms from late fall into winter, forced or outdoors in mild zones; the
          # season words have no winter, and Fall is the nearest.
          "Sun", "White", "Fall", 16, "Container, Fragrance", "See Daffodil"),
    Plant("Poet's Narcissus", "Narcissus poeticus",
          with_comments(DAFFODIL, "Hardy in zones 3 to 8; one of the last daffodils to bloom.",
                        "Pure white petals round a tiny yellow cup edged red; sweet scent.",
                        DAFFODIL_TOXICITY),
          "Sun", "White", "Spring", 14, "Fragrance, Cut Flower", "See Daffodil",
          names="Poet's Narcissus"),
    Plant("Dwarf Daffodil", "Narcissus 'Tete-a-tete'",
          # A small, near-sterile hybrid bulb: shallower and closer than the big
          # daffodils, and grown from offsets only.
          replace(DAFFODIL,
                  sowing=("Set bulbs 4 in. deep and 3 in. apart, pointed end up, in groups.",
                          DAFFODIL.sowing[1]),
                  propagation=(*DAFFODIL.propagation[:2],
                               "Rarely sets seed; it increases by offsets alone."),
                  comments=("Hardy in zones 3 to 8. Early; 1 to 3 golden flowers on 6 in. stems.",
                            "For pots, troughs and the front of a border; short tidy leaves.",
                            DAFFODIL_TOXICITY)),
          "Sun", "Yellow", "Spring", 6, "Container, Rock Garden", "See Daffodil"),
    Plant("Cyclamineus Daffodil", "Narcissus 'February Gold'",
          with_comments(DAFFODIL,
                        "Hardy in zones 3 to 8. Early; gold petals swept back from a long cup.",
                        "Blooms in March in most gardens despite its name; naturalizes well.",
                        DAFFODIL_TOXICITY),
          "Sun", "Yellow", "Spring", 12, "Border, Rock Garden", "See Daffodil"),
    Plant("Triandrus Daffodil", "Narcissus 'Thalia'",
          with_comments(DAFFODIL,
                        "Hardy in zones 4 to 9. Two or three nodding pure white flowers a stem.",
                        "Mid to late spring; lightly scented and long lasting, fine in drifts.",
                        DAFFODIL_TOXICITY),
          "Sun", "White", "Spring", 14, "Border, Cut Flower", "See Daffodil"),
    Plant("Tazetta Daffodil", "Narcissus Tazetta hybrids",
          with_comments(DAFFODIL,
                        "Hardy in zones 5 to 9. Clusters of small flowers, as in 'Geranium'.",
                        "Mid to late spring; very fragrant, and takes hot summers well.",
                        DAFFODIL_TOXICITY),
          "Sun", "Yes", "Spring", 14, "Fragrance, Cut Flower", "See Daffodil"),
    Plant("Dutch Crocus", "Crocus vernus",
          with_comments(CROCUS,
                        "Hardy in zones 3 to 8. Large goblets in purple, white and striped.",
                        "Naturalizes in lawns; mow after the leaves yellow. Squirrels dig it.",
                        "Upsets the stomach of pets that eat it; not deadly like Colchicum."),
          "Sun", "Yes", "Spring", 5, "Low Edging, Container", "See Crocus", names="Dutch Crocus"),
    Plant("Snow Crocus", "Crocus chrysanthus",
          with_comments(CROCUS, "Hardy in zones 3 to 8; blooms a week or two before Dutch crocus.",
                        "Many small flowers per corm, opening only in sun; often feathered.",
                        "Upsets the stomach of pets that eat it; not deadly like Colchicum."),
          "Sun", "Yes", "Spring", 3, "Rock Garden, Low Edging", "See Crocus",
          names="Snow Crocus"),
    Plant("Tommasini's Crocus", "Crocus tommasinianus Herb.",
          with_comments(CROCUS, "Hardy in zones 3 to 8. Slender lilac goblets in late winter.",
                        "Self-sows into lawns; squirrels eat it less than other crocus.",
                        "Mild stomach upset in pets; not the deadly autumn crocus, Colchicum."),
          "Sun", "Purple", "Spring", 4, "Groundcover", "See Crocus", names="Tommasini's Crocus"),
    Plant("Saffron Crocus", "Crocus sativus",
          Care(sowing=("Set corms 4 in. deep and 4 in. apart.",
                       "Plant in late summer, August to early September, for fall bloom."),
               germination="Flowers and grassy leaves come up together in October.",
               transplanting="Lift and replant in summer every 3 to 4 years when crowded.",
               soil="Light, sandy, sharply drained; a dry, warm summer rest.",
               propagation=("Sterile: it never sets seed and grows only from new corms.",
                            "Each corm makes several cormlets; part them in summer.",
                            "Small cormlets need a year or two to reach blooming size."),
               comments=("Hardy in zones 6 to 9. Lilac flowers with three long red stigmas.",
                         "The dried red stigmas are the spice saffron; pick on a dry morning.",
                         "Do not confuse with autumn crocus, Colchicum, which is poisonous.")),
          "Sun", "Purple", "Fall", 4, "Rock Garden", "See Crocus", names="Saffron Crocus"),
    Plant("Showy Crocus", "Crocus speciosus",
          Care(sowing=("Set corms 3 to 4 in. deep and 3 in. apart.",
                       "Plant in late summer, August to early September, for fall bloom."),
               germination="Flowers rise without leaves in September and October.",
               transplanting="Lift and divide crowded clumps in summer, when dormant.",
               soil="Well-drained, moderately fertile; sun or light shade, in grass too.",
               propagation=("Cormels form freely round the corm; part them in summer.",
                            "Self-sows readily; seedlings bloom in about 3 years.",
                            "Replant divisions at once at the same depth."),
               comments=("Hardy in zones 3 to 8. A true crocus of autumn; violet-blue goblets.",
                         "Leaves follow the flowers and last until spring; naturalizes in grass.",
                         "Upsets the stomach of pets that eat it; not deadly like Colchicum.")),
          "Sun", "Purple", "Fall", 5, "Rock Garden, Low Edging", "See Crocus"),
    Plant("Hyacinth", "Hyacinthus orientalis",
          Care(sowing=("Set bulbs 6 in. deep (to the base) and 6 in. apart.",
                       "Plant in October, when the soil has cooled."),
               germination="Shoots appear in early spring and bloom in mid spring.",
               transplanting="Move while dormant in summer; plant forced bulbs in the garden.",
               soil="Well-drained, fertile, sandy loam; rots in heavy wet soil.",
               propagation=("Offsets form slowly; lift and part them in summer.",
                            "Growers score or scoop the base plate to raise many bulblets.",
                            "Bulblets take 3 to 4 years to bloom."),
               comments=("Hardy in zones 4 to 8. Dense spikes with a heavy sweet scent.",
                         "Spikes loosen after the first year. Force after 12 weeks of cold.",
                         "Wear gloves: bulbs irritate skin. Toxic to pets, bulbs most of all.")),
          "Sun", "Yes", "Spring", 10, "Fragrance, Bedding"),
    Plant("Grape Hyacinth", "Muscari armeniacum",
          with_comments(SMALL_SPRING_BULB,
                        "Hardy in zones 4 to 8. Tight cones of small blue bells.",
                        "Grassy leaves come up in fall and stand through the winter.",
                        "Spreads quickly; lovely as a blue river under tulips."),
          "Sun", "Blue", "Spring", 6, "Low Edging, Container", "See Hyacinth"),
    Plant("Giant Allium", "Allium giganteum",
          allium("Set bulbs 8 in. deep and 12 in. apart, pointed end up.",
                 "Hardy in zones 4 to 8. Lilac balls 4 to 6 in. wide on tall stems.",
                        "Leaves fade as it blooms; hide them behind bushy perennials.",
                        ALLIUM_TOXICITY),
          "Sun", "Purple", "Summer", 48, "Background, Cut Flower", names="Giant Allium"),
    Plant("Persian Onion", "Allium hollandicum",
          allium("Set bulbs 6 in. deep and 6 to 8 in. apart, pointed end up.",
                 "Hardy in zones 4 to 8. Purple balls 3 to 4 in. wide in late spring.",
                        "'Purple Sensation' is the usual kind; often sold as A. aflatunense.",
                        ALLIUM_TOXICITY),
          "Sun", "Purple", "Spring", 30, "Border, Cut Flower", "See Allium"),
    Plant("Drumstick Allium", "Allium sphaerocephalon",
          # The latest of the sample's alliums: it flowers in midsummer, not late spring.
          replace(allium("Set bulbs 4 in. deep and 3 to 4 in. apart, in drifts.",
                         "Hardy in zones 4 to 9. Egg-shaped wine-red heads in midsummer.",
                         "Wiry stems among other plants; bees and butterflies visit it.",
                         ALLIUM_TOXICITY),
                  germination="Grassy leaves appear in spring; the flower stalks follow in midsummer."),
          "Sun", "Purple", "Summer", 24, "Cut Flower, Border", "See Allium",
          names="Drumstick Allium"),
    Plant("Star of Persia", "Allium cristophii",
          allium("Set bulbs 6 in. deep and 10 to 12 in. apart, pointed end up.",
                 "Hardy in zones 4 to 8. Metallic violet star-filled globes.",
                        "The seed heads dry on the stem and keep for months indoors.",
                        ALLIUM_TOXICITY),
          "Sun", "Purple", "Summer", 18, "Everlasting, Cut Flower", "See Allium",
          names="Star of Persia / Allium cristophii"),
    Plant("Asiatic Lily", "Lilium Asiatic hybrids",
          with_comments(LILY, "Hardy in zones 3 to 8. Upward-facing blooms in early summer.",
                        "No scent, so good for the table; cut no more than a third of the stem.",
                        LILY_TOXICITY),
          "Sun", "Yes", "Summer", 30, "Cut Flower, Border", "See Lily"),
    Plant("Oriental Lily", "Lilium Oriental hybrids",
          with_comments(LILY, "Hardy in zones 5 to 9. Huge late-summer blooms; prefers acid soil.",
                        "Heavily scented, above all in the evening; stake the tall stems.",
                        LILY_TOXICITY),
          "Sun", "Yes", "Summer", 48, "Fragrance, Cut Flower", "See Lily"),
    Plant("Orienpet Lily", "Lilium Orienpet hybrids",
          with_comments(LILY, "Hardy in zones 4 to 9. Oriental-trumpet crosses; mid to late summer.",
                        "Huge scented blooms; sturdier than Orientals and less fussy about soil.",
                        LILY_TOXICITY),
          "Sun", "Yes", "Summer", 60, "Fragrance, Cut Flower", "See Lily"),
    Plant("Trumpet Lily", "Lilium Aurelian hybrids",
          with_comments(LILY, "Hardy in zones 4 to 8. Big scented trumpets on tall stems, midsummer.",
                        "White, yellow, pink or apricot; stake the stems, keep the roots cool.",
                        LILY_TOXICITY),
          "Sun", "Yes", "Summer", 60, "Background, Fragrance", "See Lily"),
    Plant("Regal Lily", "Lilium regale",
          with_comments(LILY, "Hardy in zones 4 to 8. White trumpets, purple outside, midsummer.",
                        "Sweetly scented. Easy from seed, blooming in 2 to 3 years.",
                        LILY_TOXICITY),
          "Sun", "White", "Summer", 48, "Background, Fragrance", "See Lily"),
    Plant("Tiger Lily", "Lilium lancifolium",
          # A triploid that rarely sets viable seed: the lilies' seed note does not fit it.
          replace(LILY,
                  propagation=("Black bulbils in the leaf joints drop and grow into new plants.",
                               "Scale bulbs in fall: snap outer scales, keep them in damp peat.",
                               "Triploid: it rarely sets viable seed; grow it from bulbils."),
                  comments=("Hardy in zones 3 to 9. Orange nodding flowers spotted black.",
                            "Often carries lily virus unharmed; grow it apart from other lilies.",
                            LILY_TOXICITY)),
          "Sun", "Orange", "Summer", 48, "Border", "See Lily"),
    Plant("Madonna Lily", "Lilium candidum",
          # Roots only from the base and makes its leaves in fall, so it is set shallow
          # in late summer, not deep like the stem-rooting lilies.
          Care(sowing=("Set bulbs with only 1 in. of soil over the tip, 9 to 12 in. apart.",
                       "Plant in late summer, August to early September, as soon as offered."),
               germination="A rosette of leaves grows in fall; the flower stem rises in spring.",
               transplanting="Move only in its short rest after flowering, in late summer.",
               soil="Well-drained, neutral to alkaline; lime suits it well.",
               propagation=("Scaling: snap outer scales in late summer, keep them in damp peat.",
                            "Divide crowded clumps in late summer, once the stems die down.",
                            "Seldom sets seed; offsets and scales are the usual way."),
               comments=("Hardy in zones 6 to 9. Pure white scented trumpets in early summer.",
                         "Full sun; prone to botrytis, so give it air and keep leaves dry.",
                         LILY_TOXICITY)),
          "Sun", "White", "Summer", 42, "Fragrance", "See Lily"),
    Plant("Easter Lily", "Lilium longiflorum",
          with_comments(LILY, "Hardy in zones 7 to 9. Forced for Easter; outdoors it blooms in summer.",
                        "Set a spent pot lily out after frost, 6 in. deep; it may bloom again.",
                        "Deadly to cats: a bitten leaf or licked pollen brings kidney failure."),
          "Sun", "White", "Summer", 36, "Fragrance, Container", "See Lily"),
    Plant("Martagon Lily", "Lilium martagon",
          # Slower than the other lilies, from seed above all, and content in part shade.
          replace(LILY,
                  sowing=("Set bulbs 4 to 6 in. deep and 12 in. apart.",
                          LILY.sowing[1]),
                  germination="Shoots emerge in mid spring; flowers open in early summer.",
                  soil="Humus-rich, well-drained; takes lime and the part shade of trees.",
                  propagation=(LILY.propagation[0],
                               "Settled clumps resent moving; divide them only when crowded.",
                               "Seed needs warm, then cold, to sprout; 5 to 7 years to bloom."),
                  comments=("Hardy in zones 3 to 8. Up to 50 nodding Turk's caps on a stem.",
                            "Slow to settle; it may not bloom the first year after planting.",
                            LILY_TOXICITY)),
          "Part Sun", "Pink", "Summer", 48, "Border", "See Lily"),
    Plant("Dahlia", "Dahlia hybrids",
          with_comments(DAHLIA,
                        "Hardy in zones 8 to 11. Blooms midsummer to frost; stake at planting.",
                        DAHLIA_STORAGE, DAHLIA_TOXICITY),
          "Sun", "Yes", "Summer", 48, "Cut Flower, Border", names="Dahlia hybrids"),
    Plant("Dwarf Dahlia", "Dahlia hybrids",
          # Compact plants: set closer than the tall dahlias.
          replace(DAHLIA,
                  sowing=("Lay tubers flat 4 in. deep with the eye up, 12 in. apart.",
                          DAHLIA.sowing[1]),
                  comments=("Hardy in zones 8 to 11. Compact, no staking; store as for dahlia.",
                            "Sold as tubers, or from seed sown indoors 8 weeks before the last frost.",
                            DAHLIA_TOXICITY)),
          "Sun", "Yes", "Summer", 14, "Bedding, Container", "See Dahlia", names="Dwarf Dahlia"),
    Plant("Gladiolus", "Gladiolus x hortulanus",
          with_comments(GLADIOLUS,
                        "Hardy in zones 8 to 10. Stake tall spikes; cut when the first bud opens.",
                        GLADIOLUS_STORAGE, GLADIOLUS_TOXICITY),
          "Sun", "Yes", "Summer", 48, "Cut Flower", names="Gladiolus x hortulanus"),
    Plant("Acidanthera", "Gladiolus murielae",
          with_comments(LATE_GLADIOLUS,
                        "Hardy in zones 7 to 11. White stars with a purple eye, sweetest at dusk.",
                        GLADIOLUS_STORAGE, GLADIOLUS_TOXICITY),
          "Sun", "White", "Summer", 30, "Fragrance, Cut Flower", "See Gladiolus",
          names="Acidanthera / Gladiolus murielae"),
    Plant("Dutch Iris", "Iris x hollandica",
          Care(sowing=("Set bulbs 4 to 5 in. deep and 3 to 4 in. apart.",
                       "Plant in fall; leaves may show before winter, which does no harm."),
               germination="Grows through early spring and blooms in late spring.",
               transplanting="Lift when the leaves die in summer; replant in fall.",
               soil="Light, sandy, well-drained; dry during summer rest.",
               propagation=("Offset bulbs form round the base; part them in summer.",
                            "Small offsets bloom after 1 or 2 years.",
                            "Seed is rarely used; named kinds do not come true."),
               comments=("Hardy in zones 5 to 9; mulch in the colder zones.",
                         "Long-lasting cut flower in blue, white, yellow and purple.",
                         "Bulbs are toxic to pets if eaten.")),
          "Sun", "Yes", "Spring", 20, "Cut Flower, Border", "See Iris", names="Dutch Iris"),
    Plant("Dwarf Iris", "Iris reticulata",
          Care(sowing=("Set bulbs 4 in. deep and 3 in. apart.",
                       "Plant in early fall."),
               germination="Flowers open in late winter, before the leaves lengthen.",
               transplanting="Move while dormant in summer.",
               soil="Gritty, very well-drained, neutral to alkaline; dry in summer.",
               propagation=("Bulbs often split into tiny bulblets after flowering.",
                            "Grow the bulblets on for 2 to 3 years to blooming size.",
                            "Deeper planting and feeding after bloom slow the splitting."),
               comments=("Hardy in zones 5 to 9. Violet-blue falls marked with yellow.",
                         "Best seen up close in a rock garden or trough; lightly scented.",
                         "Bulbs are toxic to pets if eaten.")),
          "Sun", "Blue", "Spring", 5, "Rock Garden, Container", "See Iris", names="Dwarf Iris"),
    Plant("Bearded Iris", "Iris germanica",
          Care(sowing=("Set rhizomes level with the surface, top half bare, 12 to 18 in. apart.",
                       "Plant from July to September, so roots grow before winter."),
               germination="New fans grow in fall and early spring; blooms in late spring.",
               transplanting="Divide and move 4 to 6 weeks after bloom, in midsummer.",
               soil="Well-drained, neutral, not too rich; never mulch over the rhizomes.",
               propagation=("Divide every 3 to 4 years: cut rhizomes with a fan of leaves each.",
                            "Trim leaves to 6 in. and let the cut ends dry before replanting.",
                            "Seed from crosses blooms in 2 to 3 years; it does not come true."),
               comments=("Hardy in zones 3 to 9. A rhizome, sold and planted with the bulbs.",
                         "Watch for iris borer and soft rot; clear old leaves in fall.",
                         "Rhizomes are toxic to pets if eaten.")),
          "Sun", "Yes", "Spring", 30, "Border", "See Iris", names="Bearded Iris"),
    Plant("Snowdrop", "Galanthus nivalis",
          Care(sowing=("Set bulbs 3 in. deep and 3 in. apart.",
                       "Best planted in the green just after bloom; dry bulbs in early fall."),
               germination="Flowers push through snow in late winter.",
               transplanting="Divide and move in the green, as soon as flowering ends.",
               soil="Moist, humus-rich, well-drained; light shade under deciduous trees.",
               propagation=("Offsets form dense clumps; divide them in the green.",
                            "Self-sows; ants carry the seeds about.",
                            "Seedlings bloom in 3 to 4 years."),
               comments=("Hardy in zones 3 to 8. Nodding white bells marked green.",
                         "Dried-out bulbs often fail; buy fresh or plant in the green.",
                         "Bulbs are poisonous if eaten.")),
          "Part Sun", "White", "Spring", 6, "Groundcover"),
    Plant("Giant Snowdrop", "Galanthus elwesii",
          Care(sowing=("Set bulbs 3 to 4 in. deep and 3 in. apart.",
                       "Plant dry bulbs in early fall, or in the green just after bloom."),
               germination="Broad grey-green leaves and flowers push up in late winter.",
               transplanting="Divide and move in the green, as soon as flowering ends.",
               soil="Well-drained, humus-rich; takes more sun and drier soil than snowdrop.",
               propagation=("Offsets form clumps, more slowly than the common snowdrop.",
                            "Self-sows lightly; seedlings bloom in 3 to 4 years.",
                            "Sow seed fresh; it soon dies once dry."),
               comments=("Hardy in zones 4 to 8. Larger bells, marked green at tip and base.",
                         "Often opens a week or two before the common snowdrop.",
                         "Bulbs are poisonous if eaten.")),
          "Part Sun", "White", "Spring", 9, "Border, Rock Garden", "See Snowdrop"),
    Plant("Poppy Anemone", "Anemone coronaria",
          Care(sowing=("Soak tubers 3 hours, then set them 2 in. deep and 4 to 6 in. apart.",
                       "Zones 7 to 10: plant in fall. Colder: plant in early spring."),
               germination="Shoots appear 2 to 3 weeks after planting.",
               transplanting="Lift when the leaves yellow; replant at the next planting time.",
               soil="Light, sandy, rich in humus, well-drained.",
               propagation=("Tubers can be broken into pieces, each with a growing point.",
                            "Seed sown fresh in summer blooms the following year.",
                            "Fresh tubers each year give the best show in cold areas."),
               comments=("Hardy in zones 7 to 10. Poppy-like flowers in red, blue and white.",
                         "A fine cut flower; cut when the buds show colour.",
                         "All parts irritate skin and are toxic to people and pets.")),
          "Sun", "Yes", "Spring", 12, "Cut Flower, Border", "See Windflower",
          names="Poppy Anemone / Anemone coronaria"),
    Plant("Windflower", "Anemone blanda",
          Care(sowing=("Soak tubers overnight; set 2 in. deep, 3 in. apart, on their sides.",
                       "Plant in early fall."),
               germination="Ferny leaves and flowers appear together in early spring.",
               transplanting="Move while dormant in summer.",
               soil="Humus-rich, well-drained; sun or the light shade of trees.",
               propagation=("Tubers enlarge and can be cut into pieces while dormant.",
                            "Self-sows and slowly carpets the ground.",
                            "Seedlings bloom in 2 years."),
               comments=("Hardy in zones 5 to 8. Daisy-like blue, pink or white flowers.",
                         "Tubers look alike at both ends; planted sideways they find their way.",
                         "Toxic to people and pets. Now often listed as Anemonoides blanda.")),
          "Part Sun", "Blue", "Spring", 5, "Groundcover", "See Poppy Anemone"),
    Plant("Wood Anemone", "Anemone nemorosa",
          Care(sowing=("Lay rhizomes flat, 1 to 2 in. deep and 4 to 6 in. apart.",
                       "Plant in early fall; soak dry rhizomes for a few hours first."),
               germination="Leaves and starry flowers come up together in early spring.",
               transplanting="Move in the green after flowering, or when dormant in summer.",
               soil="Moist, humus-rich woodland soil in the shade of deciduous trees.",
               propagation=("Rhizomes creep and slowly carpet the ground; divide them in summer.",
                            "Seed sown fresh in summer; seedlings bloom in 2 to 3 years.",
                            "Dry rhizomes often fail; pot-grown plants settle best."),
               comments=("Hardy in zones 4 to 8. White flowers, often flushed pink, cut leaves.",
                         "Dies down by early summer; pair it with ferns and hostas.",
                         "All parts irritate skin and are toxic to people and pets.")),
          "Shade", "White", "Spring", 6, "Groundcover", "See Windflower"),
    Plant("Ranunculus", "Ranunculus asiaticus hybrids",
          Care(sowing=("Soak claws 3 hours; set them 2 in. deep, prongs down, 6 in. apart.",
                       "Zones 8 to 11: plant in fall. Colder: plant in early spring."),
               germination="Shoots appear in 2 to 3 weeks; bloom about 90 days after planting.",
               transplanting="Start in pots 6 weeks early; plant out after hard frosts end.",
               soil="Light, sandy, very well-drained; even moisture in growth.",
               propagation=("Divide the clawed tubers when dormant, a bud on each piece.",
                            "Seed sown in fall in cool conditions blooms in spring.",
                            "Fresh claws each year are simplest in cold areas."),
               comments=("Hardy in zones 8 to 11. Layered rose-like flowers in many colours.",
                         "Loves cool weather; summer heat ends the bloom.",
                         "Toxic to people and pets if eaten.")),
          "Sun", "Yes", "Spring", 14, "Cut Flower, Container", names="Ranunculus asiaticus"),
    Plant("Canna", "Canna x generalis",
          Care(sowing=("Set rhizomes 4 in. deep and 18 to 24 in. apart, eyes up.",
                       "Plant after the last frost, when the soil is warm."),
               germination="Shoots appear in 2 to 3 weeks in warm soil.",
               transplanting="Start in pots indoors 4 to 6 weeks early for earlier bloom.",
               soil="Rich, moist, even wet; heavy feeder; thrives at pond edges.",
               propagation=("Cut rhizomes into pieces with 2 or 3 eyes each, in spring.",
                            "Seed has a hard coat: nick or soak it before sowing.",
                            "Seedlings of hybrids vary."),
               comments=("Hardy in zones 8 to 11. Bold leaves, flowers midsummer to frost.",
                         "Lift after frost; store rhizomes with soil on at 45 to 50 F.",
                         "Not toxic to pets.")),
          "Sun", "Yes", "Summer", 60, "Background, Container", names="Canna x generalis"),
    Plant("Tuberous Begonia", "Begonia x tuberhybrida",
          Care(sowing=("Set tubers hollow side up, barely covered, in trays of moist mix.",
                       "Start indoors 8 weeks before the last frost."),
               germination="Sprouts appear in 2 to 4 weeks at 65 to 70 F.",
               transplanting="Plant out when nights stay above 50 F; handle stems with care.",
               soil="Loose, humus-rich, moist but well-drained; shelter from wind.",
               propagation=("Cut large tubers into pieces with an eye each; dry before planting.",
                            "Stem cuttings root in moist sand in early summer.",
                            "Dust-fine seed is slow, sown in winter on the surface."),
               comments=("Hardy in zones 10 to 11. Big camellia-like flowers in shade.",
                         "Lift when the leaves yellow; store dry in peat at 40 to 50 F.",
                         "Tubers are toxic to pets.")),
          "Shade", "Yes", "Summer", 12, "Container, Bedding", names="Tuberous Begonia"),
    Plant("Freesia", "Freesia hybrids",
          with_comments(TENDER_CORM, "Hardy in zones 9 to 10. Sweetly scented funnels.",
                        "Buds form only with cool nights, below 60 F; stake the thin stems.",
                        TENDER_CORM_STORAGE),
          "Sun", "Yes", "Summer", 14, "Cut Flower, Fragrance", names="Freesia hybrids"),
    Plant("Crocosmia", "Crocosmia x crocosmiiflora",
          Care(sowing=("Set corms 3 to 4 in. deep and 6 in. apart.",
                       "Plant in spring, after the last frost."),
               germination="Sword leaves appear in late spring; arching sprays in midsummer.",
               transplanting="Divide and move in spring, just as growth starts.",
               soil="Moist, well-drained, fertile; dislikes waterlogged winters.",
               propagation=("Corms stack up in chains; divide crowded clumps every 3 to 4 years.",
                            "Cormels round the base grow on to bloom in 2 years.",
                            "Seed is easy but named kinds do not come true."),
               comments=("Hardy in zones 6 to 9; mulch well in the coldest part.",
                         "Loved by hummingbirds; spreads fast and can escape in mild areas.",
                         "Also called montbretia.")),
          "Sun", "Orange", "Summer", 30, "Cut Flower, Border", names="Crocosmia / Montbretia"),
    Plant("Crown Imperial", "Fritillaria imperialis",
          Care(sowing=("Set bulbs 8 in. deep and 12 in. apart, tilted on their sides.",
                       "Plant in late summer or early fall, as soon as they arrive."),
               germination="Stout shoots appear in early spring and bloom in mid spring.",
               transplanting="Move only when dormant in summer; bulbs bruise easily.",
               soil="Deep, rich, sharply drained; add grit so the hollow crown stays dry.",
               propagation=("Offsets form slowly round the bulb; part them in summer.",
                            "Seed takes 4 to 6 years to bloom.",
                            "Leave clumps alone for years; they flower best settled."),
               comments=("Hardy in zones 5 to 8. Ring of bells under a tuft of leaves.",
                         "Bulbs smell of fox, which may keep moles and mice away.",
                         "Bulbs are toxic if eaten.")),
          "Sun", "Orange", "Spring", 36, "Background", "See Checkered Lily"),
    Plant("Checkered Lily", "Fritillaria meleagris",
          Care(sowing=("Set bulbs 3 to 4 in. deep and 4 in. apart.",
                       "Plant in early fall; do not let the bulbs dry out."),
               germination="Slender stems and nodding bells appear in mid spring.",
               transplanting="Move while dormant in summer or in the green.",
               soil="Moist, humus-rich; takes damp meadows better than most bulbs.",
               propagation=("Offsets increase clumps slowly; divide in late summer.",
                            "Self-sows in grass; seedlings bloom in 3 to 4 years.",
                            "Sow seed fresh in fall and leave outdoors over winter."),
               comments=("Hardy in zones 3 to 8. Purple or white bells checked like a board.",
                         "Also called snake's head fritillary; fine in grass that stays moist.",
                         "Bulbs are toxic if eaten.")),
          "Sun", "Purple", "Spring", 10, "Groundcover", "See Crown Imperial"),
    Plant("Foxtail Lily", "Eremurus hybrids",
          Care(sowing=("Spread the starfish roots on a mound of grit, the crown 4 in. deep.",
                       "Plant in early fall, 24 to 36 in. apart; the roots snap easily."),
               germination="Leaves show in early spring; tall spikes bloom in early summer.",
               transplanting="Resents moving; choose its place once and leave it for years.",
               soil="Deep, sharply drained, fertile; a dry summer rest; rots in wet winters.",
               propagation=("Divide crowded crowns in early fall, with care for the roots.",
                            "Seed sown fresh in fall takes 4 to 6 years to bloom.",
                            "Mark the spot; the plant dies down soon after flowering."),
               comments=("Hardy in zones 5 to 8. Spikes of starry flowers 3 to 6 ft tall.",
                         "Shoots come early; cover them on nights of late frost.",
                         "Leaves die as it blooms; hide them behind later perennials.")),
          "Sun", "Yes", "Summer", 60, "Background, Cut Flower",
          names="Foxtail Lily / Eremurus hybrids"),
    Plant("Siberian Squill", "Scilla siberica",
          with_comments(SMALL_SPRING_BULB,
                        "Hardy in zones 2 to 8. Nodding bells of intense blue.",
                        "Naturalizes into blue carpets; may spread into lawns and beds.",
                        "Bulbs are toxic to people and pets."),
          "Part Sun", "Blue", "Spring", 5, "Groundcover"),
    Plant("Striped Squill", "Puschkinia scilloides",
          # Slow to spread, unlike the other plants that share this care.
          replace(SMALL_SPRING_BULB,
                  propagation=("Offsets build up slowly; divide old clumps after the leaves fade.",
                               "Self-sows only lightly; seedlings bloom in 3 to 4 years.",
                               SMALL_SPRING_BULB.propagation[2]),
                  comments=("Hardy in zones 3 to 8. Pale blue stars with a darker stripe.",
                            "Lightly scented; good in rock gardens and under shrubs.",
                            "Slow to spread compared with Siberian squill.")),
          "Sun", "Blue", "Spring", 5, "Rock Garden", "See Siberian Squill"),
    Plant("Glory of the Snow", "Chionodoxa forbesii",
          with_comments(SMALL_SPRING_BULB,
                        "Hardy in zones 3 to 8. Blue stars with a white eye; now Scilla forbesii.",
                        "Among the first to bloom; seeds itself about into wide drifts.",
                        "Bulbs are toxic if eaten; keep them from pets and children."),
          "Sun", "Blue", "Spring", 5, "Rock Garden"),
    Plant("Spring Starflower", "Ipheion uniflorum",
          with_comments(SMALL_SPRING_BULB,
                        "Hardy in zones 6 to 9. Pale blue stars over grassy leaves.",
                        "Leaves smell of onion when bruised; spreads into wide clumps.",
                        "Onion kin; keep the bulbs from pets and children."),
          "Sun", "Blue", "Spring", 6, "Low Edging, Rock Garden"),
    Plant("Winter Aconite", "Eranthis hyemalis",
          Care(sowing=("Soak tubers overnight; set 2 to 3 in. deep and 3 in. apart.",
                       "Plant in early fall, as soon as tubers are available."),
               germination="Yellow cups in a green ruff open in late winter.",
               transplanting="Move in the green after bloom; dry tubers often fail.",
               soil="Moist, humus-rich, neutral to alkaline; under deciduous trees.",
               propagation=("Self-sows freely once settled.",
                            "Divide clumps of tubers in the green.",
                            "Seedlings bloom in their third year."),
               comments=("Hardy in zones 3 to 7. One of the earliest flowers of the year.",
                         "Dies down by late spring; mark the spot to avoid digging into it.",
                         "All parts are poisonous.")),
          "Sun", "Yellow", "Spring", 3, "Groundcover"),
    Plant("Trout Lily", "Erythronium hybrid 'Pagoda'",
          Care(sowing=("Set corms 4 in. deep and 4 in. apart, pointed end up.",
                       "Plant in early fall; keep corms moist, they must not dry out."),
               germination="Glossy mottled leaves and flowers appear in mid spring.",
               transplanting="Move as soon as the leaves die down in early summer.",
               soil="Moist, humus-rich, well-drained; woodland conditions.",
               propagation=("Offsets form good clumps in a few years; divide in summer.",
                            "Seed sown fresh takes 4 to 5 years to bloom.",
                            "Plant divisions at once; exposed corms shrivel in hours."),
               comments=("Hardy in zones 3 to 9. Nodding yellow flowers with swept-back petals.",
                         "Also called dog's tooth violet, after the shape of the corm.",
                         "Goes dormant by midsummer; pair it with ferns and hostas.")),
          "Shade", "Yellow", "Spring", 12, "Groundcover"),
    Plant("Italian Arum", "Arum italicum",
          Care(sowing=("Set tubers 3 to 4 in. deep and 8 to 12 in. apart.",
                       "Plant in early fall."),
               germination="Marbled arrow-shaped leaves come up in fall and stand all winter.",
               transplanting="Move while dormant in summer, after the berries ripen.",
               soil="Moist, humus-rich, well-drained; part to full shade.",
               propagation=("Divide the clumps of tubers in late summer.",
                            "Birds sow the berries; seedlings take about 3 years to bloom.",
                            "Wear gloves to divide it: the sap irritates skin."),
               comments=("Hardy in zones 6 to 9. Pale green-white spathes in spring.",
                         "Leaves die in summer; red berry spikes follow. Invasive in the NW US.",
                         "All parts are toxic to people and pets; the red berries tempt children.")),
          "Shade", "White", "Spring", 15, "Groundcover"),
    Plant("Fumewort", "Corydalis solida",
          Care(sowing=("Set tubers 3 in. deep and 4 in. apart.",
                       "Plant in early fall, as soon as offered; the tubers dry out fast."),
               germination="Ferny leaves and dense spikes of spurred flowers in early spring.",
               transplanting="Move in the green after flowering, or when dormant in summer.",
               soil="Humus-rich, well-drained; moist in spring, drier while dormant.",
               propagation=("Tubers make offsets slowly; divide them when dormant.",
                            "Self-sows freely; ants carry the seed.",
                            "Sow seed fresh; seedlings bloom in 2 to 3 years."),
               comments=("Hardy in zones 4 to 8. Mauve to pink flowers; 'George Baker' is red.",
                         "Dies down by early summer under deciduous trees and shrubs.",
                         "All parts hold alkaloids and are toxic if eaten.")),
          "Part Sun", "Pink", "Spring", 6, "Groundcover, Rock Garden"),
    Plant("Spanish Bluebell", "Hyacinthoides hispanica",
          with_comments(SMALL_SPRING_BULB,
                        "Hardy in zones 3 to 8. Bell spikes in late spring; tolerates shade.",
                        "Vigorous; it crosses with and crowds out the English bluebell.",
                        "All parts are toxic to people and pets."),
          "Shade", "Blue", "Spring", 15, "Groundcover"),
    Plant("English Bluebell", "Hyacinthoides non-scripta",
          # Seedlings take years longer than those of the other small spring bulbs.
          replace(SMALL_SPRING_BULB,
                  propagation=("Offsets slowly form clumps; divide them in the green after bloom.",
                               "Self-sows in woodland; seedlings take about 5 years to bloom.",
                               SMALL_SPRING_BULB.propagation[2]),
                  comments=("Hardy in zones 4 to 8. Scented bells hang from one side of the stem.",
                            "Keep apart from Spanish bluebell, which crosses with it.",
                            "All parts are toxic to people and pets.")),
          "Shade", "Blue", "Spring", 12, "Groundcover", "See Bluebell"),
    Plant("Spring Snowflake", "Leucojum vernum",
          Care(sowing=("Set bulbs 3 to 4 in. deep and 4 in. apart.",
                       "Plant in early fall; the bulbs must not dry out."),
               germination="Leaves and bells come up together in late winter or early spring.",
               transplanting="Divide and move in the green after flowering.",
               soil="Moist, humus-rich; damp woodland and stream banks suit it.",
               propagation=("Offsets form slowly; divide crowded clumps in the green.",
                            "Seed sown fresh blooms in 4 to 5 years.",
                            "Dry bulbs sold in fall often fail; buy fresh or in the green."),
               comments=("Hardy in zones 4 to 8. One or two white bells tipped green a stem.",
                         "Earlier and shorter than the summer snowflake, Leucojum aestivum.",
                         "All parts are poisonous; deer and rodents leave it alone.")),
          "Part Sun", "White", "Spring", 8, "Border", "See Snowflake"),
    Plant("Summer Snowflake", "Leucojum aestivum",
          Care(sowing=("Set bulbs 4 in. deep and 4 to 6 in. apart.",
                       "Plant in early fall."),
               germination="Leaves appear in early spring; bells open in mid to late spring.",
               transplanting="Divide and move after the foliage dies down.",
               soil="Moist, even wet, humus-rich; thrives in heavy soil and by ponds.",
               propagation=("Offsets form clumps; divide when crowded.",
                            "Seed blooms in 3 to 4 years.",
                            "Leave clumps alone for years; they flower better undisturbed."),
               comments=("Hardy in zones 4 to 9. White bells with green-tipped petals.",
                         "Blooms in mid to late spring despite its name.",
                         "All parts are poisonous; deer and rodents leave it alone.")),
          "Part Sun", "White", "Spring", 18, "Border"),
    Plant("Camas", "Camassia leichtlinii 'Caerulea'",
          Care(sowing=("Set bulbs 4 to 5 in. deep and 6 in. apart.",
                       "Plant in early fall."),
               germination="Leaves show in early spring; starry spikes open in late spring.",
               transplanting="Move while dormant in summer.",
               soil="Moist, fertile; takes heavy and wet soil that rots most bulbs.",
               propagation=("Offsets form slowly; divide old clumps in late summer.",
                            "Seed blooms in 3 to 4 years.",
                            "Self-sows in moist meadows."),
               comments=("Hardy in zones 4 to 8. Native to the North American west.",
                         "Blue stars on tall spikes; good in wet meadows. 'Alba' is white.",
                         "Do not confuse with the deadly poisonous death camas.")),
          "Sun", "Blue", "Spring", 30, "Border"),
    Plant("Star of Bethlehem", "Ornithogalum umbellatum",
          with_comments(SMALL_SPRING_BULB,
                        "Hardy in zones 4 to 8. White stars that open only in sun.",
                        "Invasive in much of North America; grow it only where it is contained.",
                        "All parts are poisonous to people, pets and livestock."),
          # Invasive: a pot keeps its bulblets and seed out of lawns and woods.
          "Sun", "White", "Spring", 8, "Container"),
    Plant("Hardy Cyclamen", "Cyclamen hederifolium",
          Care(sowing=("Set tubers 1 in. deep, smooth side down, 6 in. apart.",
                       "Plant in late summer or early fall; pot-grown plants transplant best."),
               germination="Pink or white flowers appear in fall, before the leaves.",
               transplanting="Move potted plants while in growth; dry tubers start poorly.",
               soil="Humus-rich, well-drained; dry shade under trees suits it.",
               propagation=("Tubers never divide; grow new plants from seed.",
                            "Soak seed overnight and sow fresh; ants spread it in the garden.",
                            "Seedlings flower in their second or third year."),
               comments=("Hardy in zones 5 to 9. Marbled ivy-shaped leaves all winter.",
                         "Tubers grow for decades and can reach the size of a plate.",
                         "Tubers are toxic to pets.")),
          "Shade", "Pink", "Fall", 5, "Groundcover", names="Hardy Cyclamen"),
    Plant("Winter Cyclamen", "Cyclamen coum",
          Care(sowing=("Set tubers 1/2 to 1 in. deep, rounded side down, 4 to 6 in. apart.",
                       "Plant in early fall; pot-grown plants settle best."),
               germination="Leaves appear in fall; flowers open from late winter to early spring.",
               transplanting="Move potted plants while in leaf; dry tubers start poorly.",
               soil="Humus-rich, well-drained; the light shade of shrubs and trees.",
               propagation=("Tubers never divide; grow new plants from seed.",
                            "Soak seed overnight and sow fresh; ants spread it in the garden.",
                            "Seedlings flower in their second or third year."),
               comments=("Hardy in zones 5 to 9. Rounded leaves, plain or marked silver.",
                         "Stubby pink, magenta or white flowers open through winter frosts.",
                         "All parts, the tubers most, are toxic to pets if eaten.")),
          # Blooms from late winter into early spring; Spring is the nearest season word.
          "Shade", "Pink", "Spring", 4, "Groundcover", "See Hardy Cyclamen",
          names="Winter Cyclamen"),
    Plant("Autumn Crocus", "Colchicum autumnale",
          Care(sowing=("Set corms 3 to 4 in. deep and 6 in. apart.",
                       "Plant in August; corms bloom within weeks, even unplanted."),
               germination="Flowers rise without leaves in early fall.",
               transplanting="Lift and divide in summer, after the leaves have died.",
               soil="Fertile, moist but well-drained.",
               propagation=("Offset corms form clumps; divide every few years in summer.",
                            "Seed is slow, 4 to 6 years to bloom.",
                            "Replant divisions at once at the same depth."),
               comments=("Hardy in zones 4 to 9. Not a true crocus; large goblets.",
                         "Big spring leaves smother small plants; grow it in grass or by shrubs.",
                         "Deadly poisonous, all parts. Wear gloves; keep from children.")),
          "Sun", "Pink", "Fall", 6, "Border"),
    Plant("Winter Daffodil", "Sternbergia lutea",
          Care(sowing=("Set bulbs 5 in. deep and 4 to 6 in. apart.",
                       "Plant in late summer."),
               germination="Yellow goblets open in early fall with the new leaves.",
               transplanting="Move only when dormant in summer; it resents disturbance.",
               soil="Gritty, sharply drained, alkaline; a hot dry summer rest.",
               propagation=("Offsets form slowly; divide old clumps in summer.",
                            "Seed is slow to bloom.",
                            "Leave settled clumps alone; they bloom best crowded."),
               comments=("Hardy in zones 6 to 9. Looks like a crocus, kin to the daffodil.",
                         "Best at the foot of a warm wall or in a sunny rock garden.",
                         "Bulbs are toxic if eaten.")),
          "Sun", "Yellow", "Fall", 6, "Rock Garden"),
    Plant("Nerine", "Nerine bowdenii",
          Care(sowing=("Set bulbs with the neck at soil level, 6 in. apart.",
                       "Plant in spring in a warm spot; in pots in cold areas."),
               germination="Pink heads open in fall, often before the leaves.",
               transplanting="Move as rarely as possible; it blooms best when crowded.",
               soil="Sharply drained, sandy; a warm, dry summer rest.",
               propagation=("Offsets; divide congested clumps in spring.",
                            "Seed is fleshy: sow it on the surface as soon as ripe.",
                            "Seedlings bloom in 3 to 4 years."),
               comments=("Hardy in zones 7 to 10. Pink spidery trumpets on bare stems.",
                         "Lasts two weeks or more in a vase.",
                         "Bulbs are toxic if eaten.")),
          "Sun", "Pink", "Fall", 18, "Cut Flower", names="Nerine bowdenii"),
    Plant("Rain Lily", "Zephyranthes candida (Lindl.) Herb.",
          Care(sowing=("Set bulbs 1 to 2 in. deep and 3 in. apart.",
                       "Plant in spring, after the last frost."),
               germination="Grassy leaves in spring; white crocus-like flowers late summer to fall.",
               transplanting="Move in spring; it blooms best left to crowd.",
               soil="Moist, well-drained; flowers come in flushes after rain.",
               propagation=("Offsets form clumps quickly; divide in spring.",
                            "Seed sown fresh blooms in 1 to 2 years.",
                            "Self-sows lightly in warm gardens."),
               comments=("Hardy in zones 7 to 10; elsewhere in pots kept frost-free in winter.",
                         "Also called autumn zephyr lily; fine at the edge of a pond.",
                         "Bulbs are toxic if eaten.")),
          "Sun", "White", "Fall", 10, "Low Edging, Container"),
    Plant("Surprise Lily", "Lycoris squamigera",
          Care(sowing=("Set bulbs 5 in. deep and 6 in. apart.",
                       "Plant in late summer after bloom, or in early spring."),
               germination="Leaves grow in spring and vanish; bare stems bloom in August.",
               transplanting="Move right after bloom; it may skip a year or two after moving.",
               soil="Well-drained, fertile; moist in spring, drier in summer.",
               propagation=("Offsets; divide crowded clumps after flowering.",
                            "Rarely sets seed.",
                            "Replant divisions at once."),
               comments=("Hardy in zones 5 to 9. Pink fragrant trumpets on leafless stems.",
                         "Also called magic lily and naked ladies.",
                         "Bulbs are toxic to people and pets.")),
          "Sun", "Pink", "Summer", 24, "Border", names="Surprise Lily / Lycoris squamigera"),
    Plant("Red Spider Lily", "Lycoris radiata",
          Care(sowing=("Set bulbs with the neck at soil level, 6 in. apart.",
                       "Plant in summer while dormant, or right after bloom in fall."),
               germination="Bare stalks bloom in September; leaves follow and stay all winter.",
               transplanting="Move right after bloom; it may skip a year or two after moving.",
               soil="Well-drained, fertile; moist in fall and winter, dry in summer.",
               propagation=("Offsets; divide crowded clumps after flowering.",
                            "The usual form is sterile and sets no seed.",
                            "Replant divisions at once."),
               comments=("Hardy in zones 7 to 10. Red spidery flowers with long stamens.",
                         "The winter leaves need sun and shelter from hard frost.",
                         "Bulbs are toxic to people and pets.")),
          "Sun", "Red", "Fall", 18, "Border, Cut Flower", "See Surprise Lily"),
    Plant("Summer Hyacinth", "Galtonia candicans",
          Care(sowing=("Set bulbs 6 in. deep and 8 to 10 in. apart.",
                       "Plant in spring, after the last frost."),
               germination="Shoots appear in late spring; white spikes in late summer.",
               transplanting="Move in spring before growth starts.",
               soil="Fertile, well-drained; ample water in summer.",
               propagation=("Offsets; divide in spring.",
                            "Seed sown in spring blooms in 2 to 3 years.",
                            "Self-sows lightly in warm gardens."),
               comments=("Hardy in zones 7 to 10; lift and store frost-free elsewhere.",
                         "Drooping white bells, lightly scented, on tall spikes.",
                         "Now often listed as Ornithogalum candicans.")),
          "Sun", "White", "Summer", 40, "Background"),
    Plant("Crinum Lily", "Crinum x powellii",
          Care(sowing=("Set bulbs with the neck just above the soil, 24 in. apart.",
                       "Plant in spring; the big bulbs are slow to settle."),
               germination="Long leaves in spring; pink trumpets open in mid to late summer.",
               transplanting="Resents moving; leave clumps alone for many years.",
               soil="Deep, rich, moist; plenty of water in summer.",
               propagation=("Offsets; divide very old clumps in spring.",
                            "Seed is fleshy: sow it on the surface as soon as ripe.",
                            "Seedlings take 3 to 5 years to bloom."),
               comments=("Hardy in zones 7 to 10; mulch deeply in the colder zones.",
                         "Fragrant pink or white trumpets on stout stems; very long-lived.",
                         "Bulbs are toxic to people and pets.")),
          "Sun", "Pink", "Summer", 36, "Fragrance"),
    Plant("Peruvian Daffodil", "Hymenocallis festalis",
          Care(sowing=("Set bulbs 4 to 5 in. deep and 8 to 12 in. apart.",
                       "Plant in late spring, when the soil is warm."),
               germination="Strap leaves in late spring; spidery white flowers in early summer.",
               transplanting="Start in pots indoors 6 weeks early in short-summer areas.",
               soil="Rich, moist, well-drained; plenty of water in growth.",
               propagation=("Offsets form round the bulb; part them when lifting in fall.",
                            "Seed is fleshy; sow it fresh.",
                            "Offsets bloom in 2 years."),
               comments=("Hardy in zones 8 to 11. Elsewhere lift; store dry, roots on, at 60 F.",
                         "Fragrant white flowers with a fringed cup; also sold as Ismene.",
                         "Bulbs are toxic to people and pets.")),
          "Sun", "White", "Summer", 24, "Fragrance, Container"),
    Plant("Corn Lily", "Ixia hybrids",
          with_comments(TENDER_CORM, "Hardy in zones 9 to 10. Starry flowers on wiry stems.",
                        "Flowers close at night and on dull days; long-lasting when cut.",
                        TENDER_CORM_STORAGE),
          "Sun", "Yes", "Summer", 18, "Cut Flower"),
    Plant("Harlequin Flower", "Sparaxis tricolor",
          with_comments(TENDER_CORM, "Hardy in zones 9 to 10. Vivid flowers with a dark centre.",
                        "Grows well in pots brought indoors before frost.",
                        TENDER_CORM_STORAGE),
          "Sun", "Yes", "Summer", 12, "Container"),
    Plant("Tiger Flower", "Tigridia pavonia",
          Care(sowing=("Set bulbs 3 to 4 in. deep and 4 to 6 in. apart.",
                       "Plant in spring, after the last frost."),
               germination="Shoots appear in 2 to 3 weeks; bloom begins in midsummer.",
               transplanting="Start in pots in cold areas and plant out when warm.",
               soil="Sandy, fertile, well-drained; water well in summer.",
               propagation=("Offsets; separate them when lifting in fall.",
                            "Seed sown in spring blooms in its second year.",
                            "Bulbs are short-lived; raise a few new ones each year."),
               comments=("Hardy in zones 8 to 10. Three-petalled spotted flowers.",
                         "Each flower lasts one day; new ones open for weeks.",
                         "Lift in fall; store dry in peat at 50 to 60 F.")),
          "Sun", "Yes", "Summer", 18, "Border", names="Tiger Flower / Tigridia pavonia"),
    Plant("Calla Lily", "Zantedeschia species and hybrids",
          Care(sowing=("Set rhizomes 3 to 4 in. deep and 12 in. apart, eyes up.",
                       "Plant in spring, after the last frost, when the soil is warm."),
               germination="Shoots appear in 2 to 4 weeks; blooms in midsummer.",
               transplanting="Start in pots 4 weeks early; plant out after frost.",
               soil="Rich, moist, well-drained; the white kind takes wet soil.",
               propagation=("Divide rhizomes in spring, an eye on each piece.",
                            "Offsets form round older rhizomes.",
                            "Seed is slow and hybrids do not come true."),
               comments=("Hardy in zones 8 to 10. Lift elsewhere; store dry at 50 to 60 F.",
                         "Elegant spathes last long in a vase.",
                         "All parts are toxic to people and pets.")),
          "Sun", "Yes", "Summer", 24, "Cut Flower, Container"),
    Plant("Peruvian Lily", "Alstroemeria garden hybrids",
          Care(sowing=("Set rhizomes 6 to 8 in. deep and 12 to 18 in. apart; they snap easily.",
                       "Plant in spring after the last frost, or set out pot-grown plants."),
               germination="Shoots appear in 3 to 4 weeks; blooms from early summer, repeating.",
               transplanting="Brittle roots resent moving; plant from pots, the root ball whole.",
               soil="Fertile, moist, well-drained; shade the roots in hot summers.",
               propagation=("Divide clumps in early spring, keeping the fleshy roots whole.",
                            "Each piece needs roots and a growing point; replant deep at once.",
                            "Seed is slow and erratic; hybrids do not come true."),
               comments=("Hardy in zones 7 to 10, mulched in 7; colder, grow in frost-free pots.",
                         "A rhizome, not a bulb. Pull stems from the base; lasts 2 weeks in water.",
                         "Sap can cause skin allergy; mildly toxic to pets, not deadly to cats.")),
          "Sun", "Yes", "Summer", 30, "Cut Flower, Border"),
    Plant("Pineapple Lily", "Eucomis comosa",
          Care(sowing=("Set bulbs 5 to 6 in. deep and 12 in. apart.",
                       "Plant in spring, after the last frost."),
               germination="Leaves appear in late spring; spikes bloom in late summer.",
               transplanting="Grow in pots in cold areas and move them under cover in fall.",
               soil="Rich, well-drained; plenty of water in summer, dry in winter.",
               propagation=("Offsets; divide in spring.",
                            "Leaf cuttings set in moist sand make small bulbs.",
                            "Seed blooms in 3 to 4 years."),
               comments=("Hardy in zones 7 to 10; mulch in the colder zones.",
                         "Starry flowers on a spike topped by a tuft of leaves.",
                         "Flowers last for weeks, on the plant or in a vase.")),
          "Sun", "White", "Summer", 24, "Container"),
    Plant("Lily of the Nile", "Agapanthus hybrids",
          Care(sowing=("Set the crowns 1 in. below the surface, 18 to 24 in. apart.",
                       "Plant in spring, after the last frost."),
               germination="New leaves appear in spring; round heads open in midsummer.",
               transplanting="Blooms best when roots are crowded; repot only every few years.",
               soil="Fertile, well-drained; ample water in summer.",
               propagation=("Divide the clumps of fleshy roots in spring.",
                            "Seed blooms in 3 to 4 years.",
                            "Hybrid seedlings vary in colour."),
               comments=("Hardy in zones 8 to 11; in pots, move indoors before frost.",
                         "Blue or white globes on tall stems; fine in a large tub.",
                         "Sap irritates skin and mouth; toxic to people and pets if eaten.")),
          "Sun", "Blue", "Summer", 30, "Container, Cut Flower"),
    Plant("Amaryllis", "Hippeastrum hybrids",
          Care(sowing=("Pot with the top third of the bulb above the soil.",
                       "Pot in fall for winter bloom; outdoors in spring in zones 8 to 11."),
               germination="Stalk appears in 2 to 4 weeks; blooms 6 to 10 weeks after potting.",
               transplanting="Repot every 3 years in a pot 2 in. wider than the bulb.",
               soil="Rich, well-drained potting mix; water sparingly until growth shows.",
               propagation=("Offsets form beside the bulb; pot them up on their own.",
                            "Twin-scaling yields many bulblets from one bulb.",
                            "Seed blooms in 3 to 5 years."),
               comments=("For bloom again, grow leaves all summer, then rest dry 8 weeks.",
                         "Blooms in winter when potted in fall; red, pink, white or striped.",
                         "Bulbs are toxic to cats and dogs.")),
          # Potted in fall, the way most are grown, it blooms from late fall into
          # winter; the season words have no winter, and Fall is the nearest.
          # Planted out in zones 8 to 11 it blooms in spring instead.
          "Sun", "Yes", "Fall", 24, "Container, Cut Flower", names="Amaryllis / Hippeastrum hybrids"),
    Plant("Caladium", "Caladium bicolor",
          Care(sowing=("Set tubers knobby side up, 2 in. deep and 8 to 12 in. apart.",
                       "Plant when the soil has warmed to 70 F."),
               germination="Leaves unfurl 3 to 6 weeks after planting.",
               transplanting="Start indoors in pots and plant out after nights stay warm.",
               soil="Rich, moist, humus-laden, well-drained.",
               propagation=("Cut large tubers into pieces, each with a bud.",
                            "Let the cuts dry a day before planting.",
                            "Grown for its leaves; remove flowers to keep the leaves strong."),
               comments=("Hardy in zones 9 to 11. Leaves splashed pink, red and white.",
                         "Lift when the leaves yellow; store above 60 F, chill harms it.",
                         "All parts are toxic to people and pets.")),
          "Shade", "Yes", "Summer", 18, "Bedding, Container", names="Caladium bicolor"),
    Plant("Purple Shamrock", "Oxalis triangularis",
          Care(sowing=("Set the small rhizomes 1 in. deep and 3 to 4 in. apart, in groups.",
                       "Plant in spring after the last frost, or in pots at any time."),
               germination="Leaves unfold in 2 to 3 weeks; pale pink flowers follow all summer.",
               transplanting="Move or divide any time; it rests now and then, then grows again.",
               soil="Rich, moist, well-drained; light shade in hot summers.",
               propagation=("Divide the clumps of rhizomes when dormant or in spring.",
                            "Every scaly rhizome makes a new plant.",
                            "Rarely grown from seed."),
               comments=("Hardy in zones 8 to 11. Purple three-part leaves fold up at night.",
                         "Grown indoors too; rest it dry a few weeks when it dies back.",
                         "Oxalates make it toxic to cats and dogs if eaten in quantity.")),
          "Part Sun", "Pink", "Summer", 8, "Container"),
    Plant("Elephant Ear", "Colocasia esculenta",
          Care(sowing=("Set corms 2 to 3 in. deep, pointed end up, 2 to 4 ft apart.",
                       "Plant out when the soil has warmed to 65 F and nights stay above 50 F."),
               germination="Shoots appear in 3 to 6 weeks in warm soil; growth is fast in heat.",
               transplanting="Start corms in pots indoors 8 weeks before the last frost.",
               soil="Rich, moist to wet, humus-laden; thrives at pond edges; feed well.",
               propagation=("Side corms form round the main corm; part them when lifting.",
                            "Cut large corms into pieces, a bud on each; dry the cuts a day.",
                            "Runners spread it in wet soil; invasive in Gulf Coast wetlands."),
               comments=("Hardy in zones 8 to 11. A corm, not a true bulb; grown for its leaves.",
                         "Colder: lift after frost, store dry at 45 to 55 F, or grow a hardy kind.",
                         "Calcium oxalate in raw parts burns the mouth and skin; toxic to pets.")),
          "Part Sun", "Yes", "Summer", 48, "Background, Container"),
    Plant("Tuberose", "Polianthes tuberosa",
          Care(sowing=("Set rhizomes 2 in. deep and 6 to 8 in. apart.",
                       "Plant in spring, when the soil has warmed to 65 F."),
               germination="Slow to start; spikes need 4 months of warmth to bloom.",
               transplanting="Start in pots indoors 6 weeks early in short-summer areas.",
               soil="Rich, well-drained; plenty of water in summer.",
               propagation=("A flowered bulb does not bloom again; keep its offsets.",
                            "Offsets reach blooming size in 2 years.",
                            "Separate the offsets when lifting in fall."),
               comments=("Hardy in zones 8 to 10. Waxy white perfume flowers in late summer.",
                         "Lift before frost; store dry at 50 to 60 F.",
                         "Now often listed as Agave amica.")),
          "Sun", "White", "Summer", 36, "Fragrance, Cut Flower"),
    Plant("Blazing Star", "Liatris spicata",
          Care(sowing=("Set corms 2 to 3 in. deep and 12 in. apart.",
                       "Plant in spring or in early fall."),
               germination="Grassy leaves appear in spring; spikes open in midsummer.",
               transplanting="Divide and move in spring or early fall.",
               soil="Average, well-drained; drought-tolerant, rots in wet winters.",
               propagation=("Divide the corms every 3 to 4 years.",
                            "Seed needs a cold spell before it sprouts.",
                            "Seedlings bloom in their second year."),
               comments=("Hardy in zones 3 to 9. Native North American prairie plant.",
                         "Purple spikes open from the top down; butterflies love them.",
                         "Dries well and keeps its colour.")),
          "Sun", "Purple", "Summer", 30, "Cut Flower, Everlasting"),
    Plant("Triplet Lily", "Triteleia laxa",
          Care(sowing=("Set corms 3 to 4 in. deep and 4 in. apart.",
                       "Plant in fall."),
               germination="Grassy leaves in spring; flowers open in early summer.",
               transplanting="Move when dormant in late summer.",
               soil="Sandy, well-drained; dry after flowering.",
               propagation=("Cormels form round the corm; separate them when dormant.",
                            "Seed blooms in 3 years.",
                            "Clumps increase steadily in dry, sunny spots."),
               comments=("Hardy in zones 6 to 10. Umbels of blue-violet funnels.",
                         "Leaves wither as it blooms; grow through low plants.",
                         "Native to California; fine and lasting as a cut flower.")),
          "Sun", "Blue", "Summer", 18, "Cut Flower", "See Brodiaea"),
    Plant("Brodiaea", "Brodiaea elegans",
          Care(sowing=("Set corms 3 in. deep and 3 in. apart.",
                       "Plant in fall."),
               germination="Leaves appear in winter or spring; flowers in early summer.",
               transplanting="Move when dormant in late summer.",
               soil="Sandy or gritty, well-drained; a dry summer rest.",
               propagation=("Cormels; separate them when dormant.",
                            "Seed blooms in 3 years.",
                            "Slow to build up; leave it undisturbed."),
               comments=("Hardy in zones 7 to 10. Violet funnels on leafless stems.",
                         "Native to California and Oregon; called harvest brodiaea.",
                         "Suits dry, sunny rock gardens.")),
          "Sun", "Purple", "Summer", 12, "Rock Garden", "See Triplet Lily",
          names="Brodiaea elegans"),
    Plant("Glory Lily", "Gloriosa superba",
          Care(sowing=("Lay tubers flat 2 to 4 in. deep, growing tip intact.",
                       "Plant in spring, after the last frost; give it a trellis."),
               germination="Shoots appear in 2 to 4 weeks and climb by leaf-tip tendrils.",
               transplanting="Start in pots in cold areas; tubers snap easily.",
               soil="Rich, well-drained; moist in growth, dry in winter.",
               propagation=("Tubers fork; divide them carefully, a growing tip on each.",
                            "Seed blooms in 2 to 3 years.",
                            "Lift before frost and store dry in peat at 50 to 60 F."),
               comments=("Hardy in zones 9 to 11. Red and yellow flame-like flowers.",
                         "A vine for a fence or obelisk, or a large pot.",
                         "Every part is deadly poisonous; wear gloves with tubers.")),
          "Sun", "Red", "Summer", 72, "Vine"),
    Plant("Lily of the Valley", "Convallaria majalis",
          Care(sowing=("Set pips 1 in. deep and 4 in. apart.",
                       "Plant in fall or in early spring."),
               germination="Leaves unroll in early spring; bell sprays in late spring.",
               transplanting="Lift and part the pips in fall.",
               soil="Moist, humus-rich; shade, even dry shade once settled.",
               propagation=("Spreads by running rhizomes; divide in fall.",
                            "Each pip with roots makes a new plant.",
                            "Red berries carry seed but are poisonous."),
               comments=("Hardy in zones 3 to 7. Tiny white bells, sweetly scented.",
                         "Can spread too far in good soil; edge the bed.",
                         "All parts are highly poisonous to people and pets.")),
          "Shade", "White", "Spring", 8, "Fragrance, Groundcover"),
)

# --- Checks -------------------------------------------------------------------


def run_together(fields: list[tuple[str, str, int]]) -> list[str]:
    """The fields that end in the cell before the next field's column.

    Lays a row out as the list screens do: a text that does not fit in the rest
    of the row starts the next one, and a move to a column the cursor has
    passed starts the next row. A field that ends right before the next
    column leaves no blank between them, so the two read as one word; one
    shorter leaves a blank, one longer sends the next field to the next row.
    """
    found = []
    column = fields[0][2]
    for (name, text, _), (_, _, next_column) in zip(fields, fields[1:] + [("", "", 0)]):
        if len(text) > SCREEN_COLUMNS + 1 - column and column != 1:
            column = 1
        column += len(text)
        if next_column == 0:
            break
        if text and column == next_column:
            found.append(name)
        if column > next_column:
            column = 1
        column = next_column
    return found


def problems_of(plant: Plant) -> list[str]:
    """What in a plant's entry would not read back or not fit its place."""
    found = []

    def check(condition: bool, what: str) -> None:
        if not condition:
            found.append(f"{plant.common}: {what}")

    for text in plant.cultural_fields() + [plant.sort_names(), plant.uses,
                                            plant.light_color_season()]:
        check('"' not in text, f"double quote in {text!r}")
        check(all(32 <= ord(c) < 127 for c in text), f"not printable ASCII: {text!r}")
        check(text == text.strip(), f"blanks around {text!r}")
    check("," not in plant.common, "comma in the common name (the search prompt refuses it)")
    check(len(plant.common) <= MAX_COMMON_NAME, "common name too long")
    check(len(plant.botanical) <= MAX_BOTANICAL_NAME, "botanical name too long")
    check(len(plant.refer_to) <= MAX_REFER_TO, "refer-to too long")
    for note in plant.cultural_fields()[4:]:
        check(0 < len(note) <= MAX_NOTE, f"note empty or too long: {note!r}")
    check(plant.common.upper() in plant.sort_names().upper(),
          "Names must hold the common name, or a name search will not find it")
    check(len(plant.sort_names()) <= MAX_NAMES, "Names too long")
    check(len(plant.uses) <= MAX_USES, "Uses too long")
    check(all(use in USE_WORDS for use in plant.uses.split(", ")), "Uses not sorting words")
    check(plant.light in LIGHT_WORDS, "light need")
    check(plant.colour in COLOUR_WORDS, "colour")
    check(plant.season in SEASON_WORDS, "season")
    check(len(plant.light_color_season()) <= MAX_LIGHT_COLOR_SEASON, "LightColorSeason too long")
    check(plant.height in HEIGHT_RANGE, "height out of the searchable range")
    genus = plant.botanical.split()[0]
    check(genus.upper() in plant.sort_names().upper(),
          f"Names must hold the genus {genus!r}, or a search by genus will not find it")
    selection_row = [plant.uses, plant.sort_names(), plant.light_color_season()]
    listing_row = [plant.common, plant.botanical, plant.refer_to, PLANT_CLASS]
    for layout, texts, screen in ((SELECTION_LIST_COLUMNS, selection_row, "selection list"),
                                  (FLOWER_LISTING_COLUMNS, listing_row, "flower listing")):
        fields = [(name, text, column) for (name, column), text in zip(layout, texts)]
        for name in run_together(fields):
            found.append(f"{plant.common}: {name} fills its column on the {screen} and runs "
                         "into the next field; make it shorter, or long enough to wrap")
    return found


def all_problems() -> list[str]:
    found = [problem for plant in PLANTS for problem in problems_of(plant)]
    commons = [plant.common.upper() for plant in PLANTS]
    found += [f"{name}: listed twice" for name in set(commons) if commons.count(name) > 1]
    for plant in PLANTS:
        target = plant.refer_to.removeprefix(REFER_TO_START).upper()
        if plant.refer_to and not any(target in other for other in commons):
            found.append(f"{plant.common}: no plant answers {plant.refer_to!r}")
    return found


# --- Writing --------------------------------------------------------------------


def written_line(fields: list[str | int]) -> bytes:
    """A record as the data files hold it: quoted texts, bare integers, CR LF."""
    parts = [str(f) if isinstance(f, int) else f'"{f}"' for f in fields]
    return ",".join(parts).encode("ascii") + LINE_END


def file_contents() -> dict[str, bytes]:
    return {
        CULTURAL_FILE: b"".join(written_line(p.cultural_fields()) for p in PLANTS),
        SORT_FILE: b"".join(written_line(p.sort_fields()) for p in PLANTS),
    }


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare the files with the table instead of writing them")
    parser.add_argument("--folder", type=Path, default=DATA_FOLDER,
                        help="where the files are (default: the folder of this script)")
    args = parser.parse_args()

    problems = all_problems()
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1

    stale = []
    for name, contents in file_contents().items():
        path = args.folder / name
        if args.check:
            if not path.exists() or path.read_bytes() != contents:
                stale.append(name)
        else:
            path.write_bytes(contents)
    if stale:
        print(f"out of date with {Path(__file__).name}: {', '.join(stale)}", file=sys.stderr)
        return 1

    long_names = [p.sort_names() for p in PLANTS if len(p.sort_names()) > MAX_NAMES_ON_ONE_ROW]
    if args.check:
        print(f"{CULTURAL_FILE} and {SORT_FILE} match the table: {len(PLANTS)} plants")
    else:
        print(f"{len(PLANTS)} plants written; {len(long_names)} Names take two list rows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
