// The shared controls and layout pieces every screen is built from.
export { Avatar, avatarColours } from './Avatar';
export { Button, IconButton, ListTab, SecondaryButton, TabButton, type ButtonTone } from './buttons';
export {
  ChoiceChips,
  OptionCard,
  PresetChips,
  RadioGroup,
  SegmentedControl,
  type CustomRange,
  type Preset,
  type SegmentOption,
} from './choices';
export { ColorField, Field, FieldHint, FieldLabel, NumberInput, Select, TextArea, TextInput } from './fields';
export {
  BetaTag,
  Card,
  chevronPath,
  EmptyState,
  PathIcon,
  SectionHeader,
  SelectedMark,
  SettingRow,
} from './layout';
export { LevelMeter } from './LevelMeter';
export { EditableNumber, Slider, SliderRow } from './numbers';
export { fieldClass } from './styles';
export { Checkbox, Switch, ToggleChip, TriStateToggle, type TriState } from './toggles';
