// The blocks every settings page is assembled from.
export { AdvancedGroup } from './AdvancedGroup';
export { BindKeys, Keycap } from './BindKeys';
export { useCompactDesign } from './compactDesign';
export { FeatureCard } from './FeatureCard';
export { MixerStrip } from './MixerStrip';
export { PageIntro } from './PageIntro';
export { QuickTile } from './QuickTile';
export { SettingLine, SettingSubLine } from './SettingLine';
export { SettingsSection } from './SettingsSection';
export { tones, toneBox, type Tone } from './tones';
export { VerticalSlider } from './VerticalSlider';
export { WarningBox } from './WarningBox';
