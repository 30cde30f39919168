// A block given a setting id shows that setting's catalogue texts unless the page passes its own.
import { useI18n } from '../../i18n/I18nProvider';
import { settingEntry } from '../settingsCatalog';

export function useCatalogText(props: { id?: string; title?: string; desc?: string }) {
  const { t } = useI18n();
  const entry = () => (props.id === undefined ? undefined : settingEntry(props.id));
  return {
    title: () => props.title ?? (entry() ? t(entry()!.title) : ''),
    desc: () => props.desc ?? (entry()?.desc ? t(entry()!.desc!) : undefined),
  };
}
