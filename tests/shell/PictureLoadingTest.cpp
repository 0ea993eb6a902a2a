// The pictures at start-up: decoded ahead on a thread of their own while the display opens,
// then taken by the form.
#include <gtest/gtest.h>

#include "assets/Catalogue.h"
#include "platform/desktop/Picture.h"
#include "shell/PictureLoading.h"

TEST(PictureLoading, DecodingStartedAheadGivesTheSamePicturesOnce) {
  // The catalogue decoded in place, as the pictures to compare with.
  TPictureCollection items;
  LoadCatalogue(items);
  // Started twice: the second start must not start another decoding or lose the first.
  StartDecodingPictures();
  StartDecodingPictures();
  TPictureCollection ahead;
  LoadPictures(ahead);
  // The decoding ahead is used up: the next load decodes afresh and still gets them all.
  TPictureCollection again;
  LoadPictures(again);
  for (TPictureCollection* loaded : {&ahead, &again}) {
    ASSERT_EQ(loaded->Count(), items.Count());
    for (int32_t i = 0; i < items.Count(); ++i) {
      SCOPED_TRACE(items[i].Name);
      EXPECT_EQ((*loaded)[i].Name, items[i].Name);
      EXPECT_EQ((*loaded)[i].Transparent, items[i].Transparent);
      EXPECT_EQ((*loaded)[i].Picture.Width, items[i].Picture.Width);
      EXPECT_EQ((*loaded)[i].Picture.RGB, items[i].Picture.RGB);
    }
  }
}
