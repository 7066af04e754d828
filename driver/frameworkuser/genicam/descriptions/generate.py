"""Writes the GenApi descriptions of the system and of a digitizer, as XML and zipped, into the folder given.

The schema (version 1.1) fixes the order of the elements of each node, so keep the order in which they are added.
"""

import sys
import uuid
import zipfile
from pathlib import Path
from xml.etree import ElementTree

import digitizer
import system
from constants import CONSTANTS
from model import RO, RW, Category, Feature, Formula, Selector

BOARD = "tarvik_hd"
VENDOR = "Brevan"
PORT = "Device"
SCHEMA = "http://www.genicam.org/GenApi/Version_1_1"

# The address bits that the transport layer gives a meaning of its own.
AVAILABILITY_BIT = 1 << 46
OBJECT_TYPE_BIT = 1 << 47


def add(parent, tag, value, **attributes):
    if value is not None:
        ElementTree.SubElement(parent, tag, attributes).text = str(value)


def add_node(parent, kind, name, tool_tip=None, description=None, display_name=None, visibility="Invisible"):
    node = ElementTree.SubElement(parent, kind, Name=name, NameSpace="Standard" if name in ("Root", PORT) else "Custom")
    add(node, "ToolTip", tool_tip)
    add(node, "Description", description or tool_tip)
    add(node, "DisplayName", display_name)
    add(node, "Visibility", visibility)
    return node


def display_name_of(constant):
    return constant.removeprefix("V_").replace("_V_", " + ").replace("_", " ").title()


def add_entries(enumeration, symbols):
    for symbol in symbols.split():
        value, tool_tip = CONSTANTS[symbol]
        entry = add_node(enumeration, "EnumEntry", symbol, tool_tip, None, display_name_of(symbol), visibility=None)
        add(entry, "Value", value)


def add_register(root, kind, name, access, address, address_node=None):
    node = add_node(root, kind, name)
    add(node, "Address", None if address is None else f"0x{address:X}")
    add(node, "pAddress", address_node)
    add(node, "Length", 256 if kind == "StringReg" else 8)
    add(node, "AccessMode", access)
    add(node, "pPort", PORT)
    add(node, "Cachable", "NoCache")
    if kind == "IntReg":
        add(node, "Sign", "Signed")
    if kind != "StringReg":
        add(node, "Endianess", "LittleEndian")


def add_formula(root, formula):
    node = add_node(root, "IntSwissKnife", formula.name)
    for variable, source in formula.variables.items():
        add(node, "pVariable", source, Name=variable)
    add(node, "Formula", formula.text)


def add_registers_of(root, feature):
    value, availability = f"{feature.name}_Register", f"{feature.name}_IsAvailable"
    if feature.selectors:
        variables = {f"SELECTOR{index}": name for index, name in enumerate(feature.selectors)}
        address = Formula(f"{feature.name}_Address", " + ".join([str(feature.type_code), *variables]), variables)
        add_formula(root, address)
        add_register(root, feature.register, value, feature.access, None, address.name)
        add_register(root, "IntReg", availability, RO, AVAILABILITY_BIT, address.name)
    else:
        add_register(root, feature.register, value, feature.access, feature.type_code)
        add_register(root, "IntReg", availability, RO, AVAILABILITY_BIT + feature.type_code)


def add_feature(root, feature):
    description = f"{feature.tool_tip} Host type code {feature.type_code}."
    node = add_node(root, feature.kind, feature.name, feature.tool_tip, description, display_name_of(feature.name),
                    "Beginner")
    add(node, "pIsAvailable", f"{feature.name}_IsAvailable")
    add(node, "ImposedAccessMode", feature.access)
    if feature.access == RW:
        add(node, "Streamable", "Yes")
    add_entries(node, feature.entries)
    add(node, "pValue", f"{feature.name}_Register")
    add(node, "CommandValue", feature.command_value)
    for tag, limit in (("Min", feature.minimum), ("Max", feature.maximum), ("Inc", feature.increment)):
        add(node, f"p{tag}" if isinstance(limit, str) else tag, limit)
    add(node, "Unit", feature.unit)
    add(node, "Representation", feature.representation)
    add_registers_of(root, feature)


def add_selector(root, selector, features):
    node = add_node(root, "Enumeration", selector.name, selector.tool_tip, None, selector.display_name, "Beginner")
    add(node, "ImposedAccessMode", RW)
    add(node, "Streamable", "Yes")
    add_entries(node, selector.entries)
    add(node, "Value", 0)
    for feature in features:
        if selector.name in feature.selectors:
            add(node, "pSelected", feature.name)


def add_category(root, category):
    node = add_node(root, "Category", category.name, category.tool_tip, None, category.display_name, "Beginner")
    add(node, "ImposedAccessMode", RO)
    for member in category.members:
        add(node, "pFeature", member if isinstance(member, str) else member.name)


def walk(item):
    yield item
    for member in getattr(item, "members", ()):
        yield from walk(member)


def add_nodes(root, description):
    items = list(walk(Category("Root", "Root", "All features.", description.categories)))
    features = [item for item in items if isinstance(item, Feature)]
    for item in items:
        if isinstance(item, Category):
            add_category(root, item)
        elif isinstance(item, Selector):
            add_selector(root, item, features)
        elif isinstance(item, Feature):
            add_feature(root, item)
    for formula in description.formulas:
        add_formula(root, formula)
    add_register(root, "IntReg", "ObjectTypeReg", RO, OBJECT_TYPE_BIT)
    add_node(root, "Port", PORT, "The control and inquire types of the host object.")


def to_xml(description):
    root = ElementTree.Element("RegisterDescription", {
        "ModelName": description.model_name,
        "VendorName": VENDOR,
        "ToolTip": f"Auto generated {description.model_name} {BOARD}",
        "StandardNameSpace": "GEV",
        "SchemaMajorVersion": "1", "SchemaMinorVersion": "1", "SchemaSubMinorVersion": "0",
        "MajorVersion": "1", "MinorVersion": "0", "SubMinorVersion": "0",
        "ProductGuid": description.product_guid,
        "xmlns": SCHEMA,
    })
    add_nodes(root, description)
    # Tools cache a description by its version GUID, so that changes with the content.
    content = ElementTree.tostring(root, encoding="unicode")
    root.set("VersionGuid", str(uuid.uuid5(uuid.UUID(description.product_guid), content)).upper())
    ElementTree.indent(root)
    return ElementTree.tostring(root, encoding="utf-8", xml_declaration=True) + b"\n"


def main(folder):
    for description in (system.DESCRIPTION, digitizer.DESCRIPTION):
        path = Path(folder, f"{description.model_name}_{BOARD}.xml")
        xml = to_xml(description)
        path.write_bytes(xml)
        with zipfile.ZipFile(path.with_suffix(".zip"), "w") as archive:
            # A bare ZipInfo has a fixed date, which keeps the build reproducible.
            archive.writestr(zipfile.ZipInfo(path.name), xml, zipfile.ZIP_DEFLATED)


if __name__ == "__main__":
    main(sys.argv[1])
