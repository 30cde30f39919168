// Mounts a desk's content over a loaded page, inside the texts, the theme and the feature stores it sits in in
// the program, in a place of its own styled by `placeStyle`.
import type { JSX } from 'solid-js';
import { render } from 'solid-js/web';
import { FeatureStores } from '../../web/app/FeatureStores';
import { I18nProvider } from '../../web/i18n/I18nProvider';
import { ThemeProvider } from '../../web/preferences/ThemeProvider';

export function mountDesk(content: () => JSX.Element, placeStyle = '') {
  const place = document.createElement('div');
  place.style.cssText = placeStyle;
  document.body.appendChild(place);
  render(
    () => (
      <I18nProvider>
        <ThemeProvider>
          <FeatureStores>{content()}</FeatureStores>
        </ThemeProvider>
      </I18nProvider>
    ),
    place,
  );
}
