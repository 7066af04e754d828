"""The vocabulary of the feature tables."""

from dataclasses import dataclass, field
from functools import partial

RO, WO, RW = "RO", "WO", "RW"


@dataclass
class Feature:
    """A control or inquire type of the host. A limit is a number or the name of a node."""

    kind: str
    name: str
    type_code: int
    access: str
    tool_tip: str
    register: str
    unit: str | None = None
    representation: str | None = None
    minimum: int | str | None = None
    maximum: int | str | None = None
    increment: int | str | None = None
    entries: str = ""
    command_value: int | None = None
    selectors: tuple[str, ...] = ()


@dataclass
class Selector:
    """An enumeration that the node map keeps itself. Its value is added to the type code of what it selects."""

    name: str
    display_name: str
    tool_tip: str
    entries: str


@dataclass
class Formula:
    name: str
    text: str
    variables: dict[str, str]


@dataclass
class Category:
    """A member is a feature, a selector, a category, or the name of one that another category defines."""

    name: str
    display_name: str
    tool_tip: str
    members: list = field(default_factory=list)


@dataclass
class Description:
    model_name: str
    product_guid: str
    categories: list[Category]
    formulas: list[Formula] = field(default_factory=list)


category = Category
command = partial(Feature, "Command", register="IntReg")
enumeration = partial(Feature, "Enumeration", register="IntReg")
integer = partial(Feature, "Integer", register="IntReg")
real = partial(Feature, "Float", register="FloatReg")
text = partial(Feature, "String", register="StringReg")
